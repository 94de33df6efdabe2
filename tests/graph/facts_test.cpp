#include "graph/facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/worksheet.h"

namespace vellumo {
namespace {

// y = expr compiled by the worksheet, as the graph draws it.
std::function<double(double)> curve(const std::string& expr, bool degrees = false) {
  Settings s;
  if (degrees) s.angle = AngleUnit::Deg;
  auto ws = std::make_shared<Worksheet>(s);
  ws->set("1", "y = " + expr);
  for (const auto& g : ws->graphables())
    if (g.id == "1" && g.fn) return [ws, fn = g.fn](double x) { return fn(x); };
  ADD_FAILURE() << "no curve for " << expr;
  return [](double) { return std::nan(""); };
}

std::string text(const std::optional<ExactValue>& v) {
  if (!v) return "none";
  return (v->approx ? "≈" : "") + v->text;
}

std::string list(const std::vector<ExactValue>& vs) {
  std::string s;
  for (const auto& v : vs) s += (s.empty() ? "" : ", ") + text(v);
  return s;
}

std::string intervals(const std::vector<FactInterval>& ivs) {
  std::string s;
  for (const auto& iv : ivs) {
    if (!s.empty()) s += " U ";
    s += std::string(iv.loClosed ? "[" : "(") + (iv.lo ? text(iv.lo) : "-inf") + ", " + (iv.hi ? text(iv.hi) : "inf") +
         (iv.hiClosed ? "]" : ")");
  }
  return s;
}

std::string points(const std::vector<FactPoint>& ps) {
  std::string s;
  for (const auto& p : ps) s += (s.empty() ? "" : ", ") + ("(" + text(p.x) + ", " + text(p.y) + ")");
  return s;
}

std::string asymptotes(const Facts& f) {
  std::string s;
  for (const auto& v : f.vertical) s += "x=" + text(v) + " ";
  for (const auto& h : f.horizontal) s += "y=" + text(h.y) + " " + h.side + " ";
  for (const auto& o : f.oblique) s += "y=" + text(o.m) + "x+" + text(o.b) + " " + o.side + " ";
  return s;
}

TEST(ExactValue, WritesSimpleExactForms) {
  struct Case {
    double v;
    const char* text;
    bool approx;
  } cases[] = {
      {0.5, "1/2", false},
      {-3, "-3", false},
      {1e-12, "0", false},
      {M_PI / 2, "pi/2", false},
      {3 * M_PI / 4, "3pi/4", false},
      {-M_PI, "-pi", false},
      {3 * std::sqrt(2.0) / 2, "3sqrt(2)/2", false},
      {-std::sqrt(3.0), "-sqrt(3)", false},
      {std::sqrt(3.0) / 3, "sqrt(3)/3", false},
      {2 * M_E, "2e", false},
      {M_E / 2, "e/2", false},
      {0.123456, "0.1235", true},
      {HUGE_VAL, "inf", false},
      {-HUGE_VAL, "-inf", false},
  };
  for (const auto& c : cases) {
    ExactValue e = exactValue(c.v);
    EXPECT_EQ(e.text, c.text) << c.v;
    EXPECT_EQ(e.approx, c.approx) << c.v;
  }
  // The value of an exact form is that form's value, not the approximation it came from.
  EXPECT_DOUBLE_EQ(exactValue(std::sqrt(3.0) / 3 + 1e-9, 1e-6).value, std::sqrt(3.0) / 3);
  EXPECT_DOUBLE_EQ(exactValue(0.5 + 1e-8, 1e-6).value, 0.5);
}

struct FactsCase {
  const char* expr;
  bool degrees;
  const char* domain;  // intervals, or "all", or the excluded points "x≠…"
  const char* yIntercept;
  const char* roots;
  const char* increasing;
  const char* decreasing;
  const char* maxima;
  const char* minima;
  const char* asymptotes;
  const char* symmetry;
};

std::string domainText(const Facts& f) {
  if (f.allReals) return "all";
  if (f.everyStart) return "x≠" + text(f.everyStart) + "+" + text(f.everyStep) + "n";
  if (!f.excluded.empty()) return "x≠" + list(f.excluded);
  return intervals(f.domain);
}

TEST(FunctionFacts, ListsTheFactsOfCommonFunctions) {
  const FactsCase cases[] = {
      {"x^2 - 2x", false, "all", "0", "0, 2", "[1, inf)", "(-inf, 1]", "", "(1, -1)", "", ""},
      {"1/x", false, "x≠0", "none", "", "", "(-inf, 0) U (0, inf)", "", "", "x=0 y=0 both ", "odd"},
      {"tan(x)", false, "x≠pi/2+pin", "0", "0", "(-pi/2, pi/2) U (pi/2, 3pi/2)", "", "", "", "x=pi/2 ", "odd"},
      {"(x^2 + 1)/x", false, "x≠0", "none", "", "(-inf, -1] U [1, inf)", "[-1, 0) U (0, 1]", "(-1, -2)", "(1, 2)",
       "x=0 y=1x+0 both ", "odd"},
      {"sqrt(x)", false, "[0, inf)", "0", "0", "[0, inf)", "", "", "", "", ""},
      {"0.123456", false, "all", "≈0.1235", "", "", "", "", "", "", ""},
      // A removable hole is excluded but is no asymptote.
      {"(x^2 - 1)/(x - 1)", false, "x≠1", "1", "-1", "(-inf, 1) U (1, inf)", "", "", "", "", ""},
      {"abs(x)", false, "all", "0", "0", "[0, inf)", "(-inf, 0]", "", "(0, 0)", "", "even"},
      // Steps are neither turning points nor a run of roots.
      {"floor(x)", false, "all", "0", "0", "(-inf, inf)", "", "", "", "", ""},
      {"e^x", false, "all", "1", "", "(-inf, inf)", "", "", "", "y=0 left ", ""},
      {"x^3", false, "all", "0", "0", "(-inf, inf)", "", "", "", "", "odd"},
      {"1/(x^2 + 1)", false, "all", "1", "", "(-inf, 0]", "[0, inf)", "(0, 1)", "", "y=0 both ", "even"},
      // A flat minimum far below the function's typical size is still a minimum.
      {"x^4", false, "all", "0", "0", "[0, inf)", "(-inf, 0]", "", "(0, 0)", "", "even"},
      // A pole at the end of the domain.
      {"ln(x)", false, "(0, inf)", "none", "1", "(0, inf)", "", "", "", "x=0 ", ""},
      {"ln(x)/x", false, "(0, inf)", "none", "1", "(0, e]", "[e, inf)", "(e, ≈0.3679)", "", "x=0 y=0 right ", ""},
      // A pole that grows too slowly for the size test still grows on both sides.
      {"ln(abs(x))", false, "x≠0", "none", "-1, 1", "(0, inf)", "(-inf, 0)", "", "", "x=0 ", "even"},
      // An end without an exact form where f blows up is open, and an asymptote.
      {"1/sqrt(x - 0.1234567)", false, "(≈0.1235, inf)", "none", "", "", "(≈0.1235, inf)", "", "", "x=≈0.1235 ", ""},
      // Roots at the closed ends of the domain's pieces.
      {"sqrt(x^2 - 4)", false, "(-inf, -2] U [2, inf)", "none", "-2, 2", "[2, inf)", "(-inf, -2]", "", "",
       "y=-1x+0 left y=1x+0 right ", "even"},
      // Sampling far out at powers of ten meets sin in degrees at the same angle.
      {"sin(x)", true, "all", "0", "0", "(-inf, inf)", "", "", "", "", "odd"},
      {"sin(x)", false, "all", "0", "0, pi", "[-pi/2, pi/2] U [3pi/2, 5pi/2]", "[pi/2, 3pi/2]", "(pi/2, 1)",
       "(3pi/2, -1)", "", "odd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expr) + (c.degrees ? " (degrees)" : ""));
    Facts f = functionFacts(curve(c.expr, c.degrees));
    EXPECT_EQ(domainText(f), c.domain);
    EXPECT_EQ(text(f.yIntercept), c.yIntercept);
    EXPECT_EQ(list(f.xIntercepts), c.roots);
    EXPECT_EQ(intervals(f.increasing), c.increasing);
    EXPECT_EQ(intervals(f.decreasing), c.decreasing);
    EXPECT_EQ(points(f.maxima), c.maxima);
    EXPECT_EQ(points(f.minima), c.minima);
    EXPECT_EQ(asymptotes(f), c.asymptotes);
    EXPECT_EQ(f.symmetry, c.symmetry);
  }
}

TEST(FunctionFacts, ConcavityInflectionsAndStraightness) {
  struct Case {
    const char* expr;
    const char* up;
    const char* down;
    const char* inflections;
    bool straight;
  } cases[] = {
      {"x^2 - 2x", "(-inf, inf)", "", "", false},
      {"x^3", "[0, inf)", "(-inf, 0]", "(0, 0)", false},
      {"x^4", "(-inf, inf)", "", "", false},
      {"1/(x^2 + 1)", "(-inf, -sqrt(3)/3] U [sqrt(3)/3, inf)", "[-sqrt(3)/3, sqrt(3)/3]",
       "(-sqrt(3)/3, 3/4), (sqrt(3)/3, 3/4)", false},
      {"2x + 1", "", "", "", true},
      {"floor(x)", "", "", "", false},
      {"0.123456", "", "", "", false},  // a constant bends nowhere but is no straight line either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    Facts f = functionFacts(curve(c.expr));
    EXPECT_EQ(intervals(f.concaveUp), c.up);
    EXPECT_EQ(intervals(f.concaveDown), c.down);
    EXPECT_EQ(points(f.inflections), c.inflections);
    EXPECT_EQ(f.straight, c.straight);
  }
  EXPECT_TRUE(functionFacts(curve("0.123456")).constant);
  // A line is its own slant line, and a constant its own level: neither is an asymptote.
  EXPECT_EQ(asymptotes(functionFacts(curve("2x + 1"))), "");
  EXPECT_EQ(asymptotes(functionFacts(curve("5"))), "");
}

TEST(FunctionFacts, PeriodicFunctionsListOnePeriod) {
  Facts t = functionFacts(curve("tan(x)"));
  ASSERT_TRUE(t.period);
  EXPECT_EQ(t.period->text, "pi");
  EXPECT_EQ(list(t.excluded), "pi/2");
  EXPECT_EQ(list(t.vertical), "pi/2");
  EXPECT_EQ(points(t.inflections), "(0, 0)");
  Facts s = functionFacts(curve("sin(x)"));
  ASSERT_TRUE(s.period);
  EXPECT_EQ(s.period->text, "2pi");
  EXPECT_EQ(points(s.inflections), "(0, 0), (pi, 0)");
  // Two poles a period, evenly spaced: the step is their spacing, not the period.
  Facts cosec = functionFacts(curve("1/sin(x)"));
  ASSERT_TRUE(cosec.period);
  EXPECT_EQ(cosec.period->text, "2pi");
  EXPECT_EQ(domainText(cosec), "x≠0+pin");
  EXPECT_EQ(list(cosec.vertical), "0, pi");
  // Roots at closed ends within the first period, though f there is only nearly 0 in doubles.
  EXPECT_EQ(list(functionFacts(curve("sqrt(sin(x))")).xIntercepts), "0, pi");
  // x sin(x) turns again and again but never repeats.
  Facts xs = functionFacts(curve("x sin(x)"));
  EXPECT_FALSE(xs.period);
  EXPECT_GT(xs.maxima.size(), 10u);
  EXPECT_EQ(xs.symmetry, "even");
}

TEST(FunctionFacts, BadFunctionsGiveEmptyFacts) {
  std::function<double(double)> throws = [](double) -> double { throw std::runtime_error("no"); };
  std::function<double(double)> nan = [](double) { return std::nan(""); };
  std::function<double(double)> huge = [](double) { return 1e308; };
  for (const auto& fn : {throws, nan, curve("sqrt(-1 - x^2)")}) {
    Facts f = functionFacts(fn);
    EXPECT_TRUE(f.domain.empty());
    EXPECT_FALSE(f.allReals);
    EXPECT_FALSE(f.yIntercept);
    EXPECT_TRUE(f.xIntercepts.empty());
    EXPECT_TRUE(f.vertical.empty() && f.horizontal.empty() && f.oblique.empty());
  }
  Facts h = functionFacts(huge);
  EXPECT_TRUE(h.allReals);
  EXPECT_TRUE(h.constant);
  EXPECT_EQ(text(h.yIntercept), "≈1e+308");
  Facts none = functionFacts(nullptr);
  EXPECT_TRUE(none.domain.empty());
  // A function that overflows away from 0 keeps a finite domain around it.
  Facts steep = functionFacts([](double x) { return 1e308 * x; });
  EXPECT_EQ(steep.domain.size(), 1u);
}

TEST(FunctionFacts, JsonCarriesExactValuesAndOpenEnds) {
  std::string j = factsJson(functionFacts(curve("sqrt(x)"))).dump();
  EXPECT_NE(j.find("\"domain\":[{\"lo\":{\"value\":0,\"text\":\"0\",\"approx\":false},\"hi\":null,\"loClosed\":true,"
                   "\"hiClosed\":false}]"),
            std::string::npos)
      << j;
  EXPECT_NE(j.find("\"symmetry\":null"), std::string::npos);
  std::string t = factsJson(functionFacts(curve("tan(x)"))).dump();
  EXPECT_NE(t.find("\"excludedEvery\":{\"start\":{\"value\":1.5707963267948966,\"text\":\"pi/2\""), std::string::npos)
      << t;
}

}  // namespace
}  // namespace vellumo
