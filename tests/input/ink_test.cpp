#include "input/ink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <random>

#include "tests/input/ink_synth.h"

namespace vellumo {
namespace {

using testing::append;
using testing::Hand;
using testing::writeSymbol;

Cloud strokeCloud(std::initializer_list<std::initializer_list<InkPoint>> strokes) {
  Cloud c;
  int s = 0;
  for (const auto& stroke : strokes) {
    for (const auto& p : stroke) c.push_back({p.x, p.y, s});
    ++s;
  }
  return c;
}

TEST(InkCloud, ResamplingSpacesPointsEvenlyAndNeverBridgesStrokes) {
  // Two parallel strokes of length 10: the gap between them is not ink.
  Cloud c = resample(strokeCloud({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}), 32);
  ASSERT_EQ(c.size(), 32u);
  int first = 0, second = 0;
  for (const auto& p : c) {
    EXPECT_TRUE(p.y == 0 || p.y == 5) << p.x << "," << p.y;
    (p.s == 0 ? first : second)++;
  }
  EXPECT_GE(first, 14);
  EXPECT_GE(second, 14);
  // Along one stroke consecutive points are one step (20/31) apart.
  for (size_t i = 1; i < c.size(); ++i)
    if (c[i].s == c[i - 1].s && c[i].x != c[i - 1].x) EXPECT_NEAR(std::abs(c[i].x - c[i - 1].x), 20.0 / 31, 1e-9);
}

TEST(InkCloud, DegenerateInputGivesCopiesOfTheFirstPoint) {
  for (const Cloud& in :
       {strokeCloud({{{3, 4}}}), strokeCloud({{{3, 4}, {3, 4}, {3, 4}}}), strokeCloud({{{3, 4}}, {{9, 9}}})}) {
    Cloud c = resample(in, 32);
    ASSERT_EQ(c.size(), 32u);
    for (const auto& p : c) EXPECT_TRUE(p.x == 3 && p.y == 4);
  }
}

TEST(InkCloud, NormalisingFitsAUnitBoxAroundTheMean) {
  Cloud c = normalise({{10, 10, 0}, {30, 10, 0}, {30, 20, 0}, {10, 20, 0}});
  double mx = 0, my = 0, w = 0;
  for (const auto& p : c) {
    mx += p.x;
    my += p.y;
  }
  w = c[1].x - c[0].x;
  EXPECT_NEAR(mx, 0, 1e-12);
  EXPECT_NEAR(my, 0, 1e-12);
  EXPECT_NEAR(w, 1.0, 1e-12);  // the larger side becomes 1
  EXPECT_NEAR(c[2].y - c[1].y, 0.5, 1e-12);
}

TEST(InkCloud, DistanceIsZeroForTheSameCloudAndSmallerForTheRightTemplate) {
  const auto& templates = strokeTemplates();
  for (const auto& t : templates) EXPECT_NEAR(cloudDistance(t.cloud, t.cloud), 0.0, 1e-12) << t.label;
  std::mt19937 rng(7);
  auto zero = cloudOfStrokes(writeSymbol("0", 0, Hand{50, 0.1, 0.02}, rng));
  auto seven = cloudOfStrokes(writeSymbol("7", 0, Hand{50, 0.1, 0.02}, rng));
  const InkTemplate* t0 = nullptr;
  for (const auto& t : templates)
    if (t.label == "0") t0 = &t;
  ASSERT_TRUE(t0);
  EXPECT_LT(cloudDistance(zero, t0->cloud), cloudDistance(seven, t0->cloud));
}

TEST(InkClassify, FlatShapesAndSpecksAreBarsAndDots) {
  const auto& templates = strokeTemplates();
  struct Case {
    Cloud cloud;
    InkBox box;
    double size;
    const char* label;
  } cases[] = {
      {strokeCloud({{{0, 0}, {40, 2}}}), {0, 0, 40, 2}, 40, "-"},
      {strokeCloud({{{0, 0}, {3, 3}}}), {0, 0, 3, 3}, 40, "."},
      // A short flat stroke beside big symbols is a dot, not a bar.
      {strokeCloud({{{0, 0}, {6, 1}}}), {0, 0, 6, 1}, 40, "."},
  };
  for (const auto& c : cases) {
    InkSymbol s = classify(normalise(resample(c.cloud)), c.box, c.size, templates);
    EXPECT_EQ(s.label, c.label);
    EXPECT_DOUBLE_EQ(s.cost, 0.3);
  }
  // Five strokes: no template has five, so nothing matches.
  Cloud five = strokeCloud({{{0, 0}, {0, 9}}, {{2, 0}, {2, 9}}, {{4, 0}, {4, 9}}, {{6, 0}, {6, 9}}, {{8, 0}, {8, 9}}});
  InkSymbol none = classify(normalise(resample(five)), {0, 0, 8, 9}, 9, templates);
  EXPECT_EQ(none.label, "?");
  EXPECT_TRUE(std::isinf(none.cost));
  // Every stroke count matches when asked (photos).
  InkSymbol any = classify(normalise(resample(five)), {0, 0, 8, 9}, 9, templates, true);
  EXPECT_NE(any.label, "?");
  EXPECT_LE(any.alternatives.size(), 3u);
  for (const auto& a : any.alternatives) EXPECT_NE(a, any.label);
}

TEST(InkRadical, LongTopTickIsARadicalAndOtherShapesAreNot) {
  auto stroke = [](std::initializer_list<InkPoint> pts) { return InkStroke(pts); };
  struct Case {
    InkStroke s;
    bool radical;
  } cases[] = {
      {stroke({{0, 30}, {8, 25}, {18, 50}, {28, 0}, {80, 0}}), true},
      {stroke({{0, 30}, {8, 25}, {18, 50}, {28, 0}, {40, 0}}), false},  // top too short
      {stroke({{0, 0}, {80, 0}, {40, 50}}), false},                     // ends low
      {stroke({{0, 30}, {28, 0}, {80, 0}}), false},                     // too few points
      {stroke({{0, 20}, {60, 50}, {62, 0}, {140, 0}}), false},          // the dip is too far right
  };
  for (const auto& c : cases) EXPECT_EQ(isRadical(c.s), c.radical);
}

// The recognition rate of every label over jittered, scaled and slanted
// writing; the rates are printed so confusions can be seen.
TEST(InkRecognition, JitteredTemplatesOfEveryLabelAreRecognised) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> size(30, 120), slant(-0.18, 0.18), jitter(0.005, 0.03);
  std::map<std::string, int> right, total;
  std::map<std::string, std::map<std::string, int>> confused;
  for (const auto& v : strokeVariants()) total[v.label] = 0;
  int variantIndex = 0;
  for (auto& [label, n] : total) {
    for (int k = 0; k < 50; ++k) {
      Hand hand{size(rng), slant(rng), jitter(rng), 100, 100};
      auto strokes = writeSymbol(label, static_cast<size_t>(variantIndex++), hand, rng);
      InkResult r = recogniseStrokes(strokes);
      ++n;
      std::string got = r.symbols.size() == 1 ? r.symbols[0].label : "(" + std::to_string(r.symbols.size()) + ")";
      if (got == label) ++right[label];
      else ++confused[label][got];
    }
  }
  int allRight = 0, all = 0;
  for (const auto& [label, n] : total) {
    allRight += right[label];
    all += n;
    std::cout << "  " << label << ": " << right[label] * 100 / n << "%";
    for (const auto& [got, times] : confused[label]) std::cout << "  " << got << "×" << times;
    std::cout << "\n";
  }
  std::cout << "  overall: " << allRight * 100.0 / all << "%\n";
  EXPECT_GE(allRight, 0.9 * all);
}

struct LineCase {
  const char* name;
  std::vector<InkStroke> strokes;
  const char* text;
};

std::vector<InkStroke> line(std::initializer_list<std::pair<const char*, Hand>> symbols, size_t variant = 0) {
  std::mt19937 rng(11);
  std::vector<InkStroke> out;
  for (const auto& [label, hand] : symbols) append(out, writeSymbol(label, variant, hand, rng));
  return out;
}

TEST(InkRecognition, LinesBecomePowersFractionsRootsAndProducts) {
  const double u = 50;
  std::vector<LineCase> cases = {
      {"power", line({{"2", {u, 0, 0.01, 0, 0}}, {"3", {u * 0.5, 0, 0.01, u * 0.85, -u * 0.35}}}), "2^3"},
      {"fraction",
       line({{"1", {u, 0, 0.01, u * 0.5, 0}},
             {"-", {u * 1.4, 0, 0.0, 0, u * 1.3}},
             {"2", {u, 0, 0.01, u * 0.4, u * 1.6}}}),
       "1/2"},
      {"root", line({{"√", {u, 0, 0.01, 0, 0}}, {"x", {u, 0, 0.01, u * 0.7, -u * 0.3}}}), "sqrt(x)"},
      {"sum",
       line({{"2", {u, 0, 0.01, 0, 0}},
             {"x", {u, 0, 0.01, u * 0.8, 0}},
             {"+", {u * 0.6, 0, 0.01, u * 1.6, u * 0.2}},
             {"1", {u, 0, 0.01, u * 2.5, 0}}}),
       "2x + 1"},
      {"equation",
       line({{"x", {u, 0, 0.01, 0, 0}}, {"=", {u * 0.7, 0, 0.0, u * 0.9, u * 0.5}}, {"3", {u, 0, 0.01, u * 1.9, 0}}}),
       "x = 3"},
  };
  for (const auto& c : cases) {
    InkResult r = recogniseStrokes(c.strokes);
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_TRUE(r.ok) << c.name;
  }
}

// Lines as a mouse draws them on the pad: few points, symbols not square.
TEST(InkRecognition, PlainHandDrawnLinesKeepTheirSymbols) {
  struct Case {
    const char* name;
    std::vector<InkStroke> strokes;
    const char* text;
  } cases[] = {
      // An "x" a little taller than wide still matches the square template well enough to join.
      {"tall x", {{{70, 60}, {100, 100}}, {{100, 60}, {70, 100}}}, "x"},
      // The radical never joins the strokes under it into another symbol (three strokes make a π).
      {"root of x plus one",
       {{{20, 70}, {28, 64}, {40, 105}, {52, 30}, {130, 30}},
        {{70, 60}, {100, 100}},
        {{100, 60}, {70, 100}},
        {{150, 80}, {180, 80}},
        {{165, 65}, {165, 95}},
        {{205, 45}, {205, 100}}},
       "sqrt(x) + 1"},
      // A fraction bar and a roughly drawn "2" under it do not pass for an "x".
      {"one half",
       {{{20, 0}, {20, 40}}, {{0, 50}, {60, 50}}, {{5, 70}, {15, 60}, {30, 60}, {40, 70}, {5, 100}, {45, 100}}},
       "1/2"},
      {"one minus two",
       {{{10, 20}, {10, 70}}, {{22, 45}, {45, 45}}, {{55, 30}, {65, 22}, {80, 22}, {88, 30}, {55, 70}, {92, 70}}},
       "1 - 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(recogniseStrokes(c.strokes).text, c.text) << c.name;
}

TEST(InkRecognition, UnrelatedBarsStayTwoSymbols) {
  // Two bars far apart on the line are two minus signs, never "=".
  std::vector<InkStroke> strokes = {{{0, 50}, {40, 50}}, {{200, 50}, {240, 50}}};
  InkResult r = recogniseStrokes(strokes);
  ASSERT_EQ(r.symbols.size(), 2u);
  EXPECT_EQ(r.symbols[0].label, "-");
  EXPECT_EQ(r.symbols[1].label, "-");
}

TEST(InkRecognition, ADotAmongDigitsIsADecimalPoint) {
  std::mt19937 rng(3);
  std::vector<InkStroke> strokes = writeSymbol("3", 0, Hand{50, 0, 0, 0, 0}, rng);
  strokes.push_back({{60, 48}, {62, 50}});
  append(strokes, writeSymbol("5", 0, Hand{50, 0, 0, 80, 0}, rng));
  InkResult r = recogniseStrokes(strokes);
  EXPECT_EQ(r.text, "3.5");
}

TEST(InkRecognition, EmptyAndHostileStrokeSetsGiveAClearResult) {
  EXPECT_EQ(recogniseStrokes({}).text, "");
  EXPECT_FALSE(recogniseStrokes({}).ok);
  EXPECT_FALSE(recogniseStrokes({{}, {}}).ok);
  // One stroke of 100 000 points: read, not hung.
  InkStroke scribble;
  for (int i = 0; i < 100000; ++i) scribble.push_back({i * 0.01, std::sin(i * 0.3) * 20});
  InkResult r = recogniseStrokes({scribble});
  EXPECT_EQ(r.symbols.size(), 1u);
  // Not-a-number points are dropped; what is left is still read.
  double nan = std::nan("");
  InkResult withNan = recogniseStrokes({{{nan, 0}, {0, 0}, {0, 50}, {1e308 * 10, 3}}});
  EXPECT_EQ(withNan.symbols.size(), 1u);
  // Thousands of tiny strokes: only the first ones are read.
  std::vector<InkStroke> dust;
  for (int i = 0; i < 5000; ++i) dust.push_back({{i * 3.0, 0}, {i * 3.0 + 1, 1}});
  EXPECT_LE(recogniseStrokes(dust).symbols.size(), kMaxInkStrokes);
}

TEST(InkLayout, SymbolsToTextPlacesBarsRootsAndScripts) {
  auto sym = [](const char* label, double x0, double y0, double x1, double y1) {
    InkSymbol s;
    s.label = label;
    s.cost = 0.1;
    s.box = {x0, y0, x1, y1};
    return s;
  };
  struct Case {
    std::vector<InkSymbol> symbols;
    const char* text;
  } cases[] = {
      {{sym("2", 0, 0, 20, 40), sym("3", 22, -15, 32, 5)}, "2^(3)"},
      {{sym("1", 10, 0, 20, 40), sym("-", 0, 50, 40, 52), sym("2", 10, 60, 30, 100)}, "(1)/(2)"},
      {{sym("√", 0, 0, 80, 50), sym("x", 30, 10, 60, 50)}, "sqrt(x)"},
      // A raised symbol is a power of its base; the sign after it starts a new base.
      {{sym("x", 0, 20, 20, 40), sym("2", 22, 0, 30, 12), sym("+", 40, 20, 60, 40), sym("1", 70, 0, 80, 40)},
       "x^(2)+1"},
      // Signs never take exponents, even when written high.
      {{sym("-", 0, 10, 20, 12), sym("2", 22, 0, 30, 8)}, "-2"},
      // Letters side by side stay apart, so they read as a product.
      {{sym("π", 0, 0, 20, 20), sym("x", 22, 0, 40, 20)}, "pi x"},
      {{sym("a", 0, 0, 20, 20), sym("b", 22, 0, 40, 20)}, "a b"},
      // A fraction inside a root.
      {{sym("√", 0, 0, 100, 120), sym("1", 50, 5, 60, 45), sym("-", 35, 55, 85, 57), sym("2", 50, 65, 70, 110)},
       "sqrt((1)/(2))"},
  };
  for (const auto& c : cases) EXPECT_EQ(symbolsToText(c.symbols), c.text);
}

TEST(InkResultText, ParsesAndPrintsBackOrFlagsTheText) {
  auto sym = [](const char* label, double x0) {
    InkSymbol s;
    s.label = label;
    s.cost = 0.1;
    s.box = {x0, 0, x0 + 20, 40};
    return s;
  };
  InkResult good = inkResult({sym("x", 0), sym("<", 30), sym("3", 60)});
  EXPECT_EQ(good.text, "x < 3");
  EXPECT_TRUE(good.ok);
  InkResult bad = inkResult({sym("+", 0), sym("?", 30)});
  EXPECT_EQ(bad.text, "+?");
  EXPECT_FALSE(bad.ok);
}

}  // namespace
}  // namespace vellumo
