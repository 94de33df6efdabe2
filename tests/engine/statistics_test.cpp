/*
 * Calls the statistics entries returned by findStatistic and checks tidied summaries, correlation,
 * regression fits, distribution values and exact error messages. stat looks an entry up by name
 * and runs it with radian settings. numOf also expects a plain number and returns its real part.
 * tidy and quantileOf are tested directly; the expected values show summaries cut to 14
 * significant digits and values within 1e-10 of an integer becoming that integer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/builtins.h"
#include "engine/statistics.h"
#include "tests/engine/table_test_util.h"

namespace vellumo {
namespace {

using testing_util::kRad;

using testing_util::messageOf;

// Unknown names throw with the name, instead of dereferencing null.
Value stat(const std::string& name, std::vector<Value> args) {
  const ValueEntry* e = findStatistic(name);
  if (!e) throw std::runtime_error("no statistics entry " + name);
  return e->fn(args, kRad);
}

Value num(double x) { return Value::real(x); }
Value lst(std::vector<Complex> items) { return Value::list(std::move(items)); }
// EXPECT rather than ASSERT, so a wrong kind is reported and the returned value still fails the
// caller's check.
double numOf(const std::string& name, std::vector<Value> args) {
  Value v = stat(name, std::move(args));
  EXPECT_EQ(v.kind, ValueKind::Num) << name;
  return v.z.re;
}

TEST(Statistics, SummariesAreTidied) {
  struct Case {
    const char* name;
    std::vector<Complex> items;
    double want;
  };
  // The mean is 5 and the squared deviations sum to 32, so pvar = 32/8 = 4 and var = 32/7.
  const std::vector<Complex> data = {2, 4, 4, 4, 5, 5, 7, 9};
  const Case cases[] = {
      {"mean", data, 5},
      {"median", {3, 1, 2}, 2},
      {"median", {4, 1, 3, 2}, 2.5},
      {"sum", {0.1, 0.2}, 0.3},  // 0.30000000000000004 before tidying
      {"prod", {2, 3, 4}, 24},
      {"count", {}, 0},
      {"count", data, 8},
      {"pvar", data, 4},
      {"pstdev", data, 2},
      {"var", data, 4.5714285714286},  // 32/7 to 14 digits
      {"stdev", {1, 2, 3, 4}, 1.2909944487358},
      {"mean", {1, 2}, 1.5},
      {"mean", {1e-12, 0}, 0},  // within 1e-10 of an integer
  };
  for (const Case& c : cases) EXPECT_EQ(numOf(c.name, {lst(c.items)}), c.want) << c.name;
  // Interpolating at position (n − 1)p = 3·0.25 = 0.75 between 1 and 2 gives 1.75. The next case
  // shows the list is sorted first, and a single item is returned for any p.
  EXPECT_EQ(numOf("quantile", {lst({1, 2, 3, 4}), num(0.25)}), 1.75);
  EXPECT_EQ(numOf("quantile", {lst({4, 3, 1, 2}), num(1)}), 4);
  EXPECT_EQ(numOf("quantile", {lst({5}), num(0.3)}), 5);
  // tidy turns -0.0 and tiny negatives into +0, keeps 14 digits of 1/3 and passes infinity
  // through.
  EXPECT_EQ(tidy(-0.0), 0);
  EXPECT_FALSE(std::signbit(tidy(-1e-13)));
  EXPECT_EQ(tidy(1.0 / 3), 0.33333333333333);
  EXPECT_EQ(tidy(123456.00000000001), 123456);
  EXPECT_TRUE(std::isinf(tidy(INFINITY)));
  EXPECT_TRUE(std::isnan(quantileOf({1, NAN, 2}, 0.5)));
}

TEST(Statistics, CorrelationAndPoints) {
  Value x = lst({1, 2, 3, 4, 5});
  Value y = lst({2.1, 3.9, 6.2, 7.8, 10.1});
  // A perfectly reversed list gives exactly -1.
  EXPECT_EQ(numOf("corr", {x, y}), 0.99865175556897);
  EXPECT_EQ(numOf("corr", {x, lst({5, 4, 3, 2, 1})}), -1);
  EXPECT_EQ(messageOf([&] {
              // A constant list has zero spread, so corr is an error rather than 0/0.
              stat("corr", {x, lst({1, 1, 1, 1, 1})});
            }),
            "corr is undefined when one list has no spread");
  // points pairs the two lists item by item: (1, 3) and (2, 4).
  Value pts = stat("points", {lst({1, 2}), lst({3, 4})});
  ASSERT_EQ(pts.kind, ValueKind::Points);
  EXPECT_EQ(pts.pts, (std::vector<Pt>{{1, 3}, {2, 4}}));
}

TEST(Statistics, Regressions) {
  Value x = lst({1, 2, 3, 4, 5});
  // For linear fits coefs[0] is the slope and coefs[1] the intercept. Worked: Σ(x − 3)(y − 6.02) =
  // 19.9 over Σ(x − 3)² = 10 gives 1.99, then 6.02 − 1.99·3 = 0.05.
  Fit lin = stat("linreg", {x, lst({2.1, 3.9, 6.2, 7.8, 10.1})}).fit;
  EXPECT_EQ(lin.model, FitModel::Linear);
  ASSERT_EQ(lin.coefs.size(), 2u);
  EXPECT_EQ(lin.coefs[0], 1.99);
  EXPECT_NEAR(lin.coefs[1], 0.05, 1e-13);
  EXPECT_EQ(lin.r2, 0.99730532890098);

  Fit quad = stat("quadreg", {x, lst({1, 4, 9, 16, 25})}).fit;
  EXPECT_EQ(quad.model, FitModel::Poly);
  // Polynomial coefficients are listed from the constant term up, so x² is {0, 0, 1} and x³ − 2 is
  // {-2, 0, 0, 1}.
  EXPECT_EQ(quad.coefs, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(quad.r2, 1);

  Fit cubic = stat("polyreg", {x, lst({-1, 6, 25, 62, 123}), num(3)}).fit;  // x³ − 2
  EXPECT_EQ(cubic.coefs, (std::vector<double>{-2, 0, 0, 1}));

  std::vector<Complex> ys;
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0}) ys.emplace_back(2 * std::exp(0.5 * v));
  Fit ex = stat("expreg", {x, lst(ys)}).fit;
  EXPECT_EQ(ex.model, FitModel::Exp);
  // The exponential fit gives {a, b} for a·e^(bx); the data are 2·e^(0.5x).
  EXPECT_EQ(ex.coefs, (std::vector<double>{2, 0.5}));
  EXPECT_EQ(ex.r2, 1);

  Fit lg = stat("logreg", {lst({1, std::exp(1.0), std::exp(2.0)}), lst({3, 5, 7})}).fit;
  EXPECT_EQ(lg.model, FitModel::Log);
  // The log fit gives {3, 2} for 3 + 2·ln x: 3, 5 and 7 at x = 1, e and e². The power fit below
  // gives 3x²: 3, 12 and 48 at x = 1, 2 and 4.
  EXPECT_EQ(lg.coefs, (std::vector<double>{3, 2}));

  Fit pw = stat("powreg", {lst({1, 2, 4}), lst({3, 12, 48})}).fit;
  EXPECT_EQ(pw.model, FitModel::Power);
  EXPECT_EQ(pw.coefs, (std::vector<double>{3, 2}));

  // A flat y has no spread: R² is 1 by definition, not 0/0.
  EXPECT_EQ(stat("linreg", {lst({1, 2, 3}), lst({4, 4, 4})}).fit.r2, 1);
}

// A tol of 0 means exact equality after tidying. poissonpdf takes λ first, so {3, 2} is e^-3·9/2.
// binompdf(10, 0.3, 4) = 210·0.3^4·0.7^6.
TEST(Statistics, Distributions) {
  struct Case {
    const char* name;
    std::vector<double> args;
    double want;
    double tol;
  };
  const Case cases[] = {
      {"invnorm", {0.975}, 1.95996398454, 5e-12},
      {"invnorm", {0.5, 10, 2}, 10, 0},
      {"invnorm", {0}, -INFINITY, 0},
      {"invnorm", {1}, INFINITY, 0},
      {"normalcdf", {-1.96, 1.96}, 0.950004209703559, 1e-14},
      {"normalcdf", {-INFINITY, 0}, 0.5, 0},
      {"normalcdf", {-INFINITY, 110, 100, 10}, 0.84134474606854, 1e-14},
      {"normalpdf", {0}, 0.3989422804014327, 1e-16},
      {"binompdf", {10, 0.3, 4}, 0.200120949, 0},
      {"binompdf", {10, 0.3, -1}, 0, 0},
      {"binomcdf", {10, 0.3, 4}, 0.8497316674, 0},
      {"poissonpdf", {3, 2}, 0.22404180765539, 0},
      {"poissoncdf", {3, 2}, 0.42319008112684, 0},
      {"tcdf", {-INFINITY, 1, 1}, 0.75, 0},
      {"tcdf", {-2, 2, 5}, 0.89806052117014, 0},
      {"tpdf", {1, 3}, 0.20674833578317202, 1e-14},
      {"chisqcdf", {0, 3.84, 1}, 0.94995647875129, 1e-13},
      {"chisqpdf", {3, 4}, 0.1673476201113224, 1e-16},
  };
  for (const Case& c : cases) {
    std::vector<Value> args;
    for (double a : c.args) args.push_back(num(a));
    double got = numOf(c.name, args);
    if (c.tol == 0) {
      EXPECT_EQ(got, c.want) << c.name;
    } else {
      EXPECT_NEAR(got, c.want, c.tol) << c.name;
    }
  }
}

TEST(Statistics, ArgumentChecks) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    const char* message;
  };
  const Value three = lst({1, 2, 3});
  const Value two = lst({1, 2});
  // Each message must match exactly. quantile rejects p outside [0, 1]. polyreg accepts degrees 1
  // to 6 and needs at least degree + 1 points, so degree 3 with three points fails. linreg with
  // all x equal has too few distinct values.
  const Case cases[] = {
      {"mean", {num(5)}, "mean needs a list of numbers like [1, 2, 3], not a number"},
      {"mean", {lst({})}, "mean needs at least 1 number"},
      {"mean", {lst({Complex(0, 1)})}, "mean needs real numbers"},
      {"sum", {Value::matrix(1, 1, {1})}, "sum needs a list of numbers like [1, 2, 3], not a matrix"},
      {"var", {lst({5})}, "var needs at least 2 numbers"},
      {"stdev", {lst({5})}, "stdev needs at least 2 numbers"},
      {"pvar", {lst({})}, "pvar needs at least 1 number"},
      {"quantile", {three, num(1.5)}, "quantile needs a probability between 0 and 1"},
      {"quantile", {three, two}, "quantile needs a real number, not a list"},
      {"corr", {three, two}, "corr needs two lists of the same length (3 and 2)"},
      {"corr", {lst({1}), lst({2})}, "corr needs at least 2 numbers"},
      {"points", {lst({}), lst({})}, "points needs at least 1 number"},
      {"linreg", {lst({1, 1}), lst({2, 3})}, "Not enough different x values for this fit"},
      {"linreg", {lst({1}), lst({2})}, "linreg needs at least 2 numbers"},
      {"quadreg", {two, two}, "quadreg needs at least 3 numbers"},
      {"polyreg", {three, three, num(7)}, "polyreg goes up to degree 6"},
      {"polyreg", {three, three, num(0)}, "polyreg needs a whole number of at least 1 there"},
      {"polyreg", {three, three, num(1.5)}, "polyreg needs a whole number of at least 1 there"},
      {"polyreg", {three, three, num(3)}, "polyreg needs at least 4 numbers"},
      {"expreg", {three, lst({1, 0, 2})}, "expreg needs every y above 0"},
      {"logreg", {lst({0, 1, 2}), three}, "logreg needs every x above 0"},
      {"powreg", {three, lst({1, -1, 2})}, "powreg needs every x and y above 0"},
      {"normalpdf", {three}, "normalpdf needs a real number, not a list"},
      {"normalpdf", {num(0), num(0), num(0)}, "normalpdf needs a standard deviation greater than 0"},
      {"normalcdf", {num(0), num(1), num(0), num(-1)}, "normalcdf needs a standard deviation greater than 0"},
      {"invnorm", {Value::number(Complex(0.5, 1))}, "invnorm needs a real number, not a number"},
      {"binompdf", {num(-1), num(0.5), num(1)}, "binompdf needs a whole number of at least 0 there"},
      {"binompdf", {num(10), num(1.5), num(1)}, "binompdf needs a probability between 0 and 1"},
      {"binomcdf", {num(10), num(0.5), num(2.5)}, "binomcdf needs a whole number there"},
      {"poissonpdf", {num(0), num(1)}, "poissonpdf needs λ greater than 0"},
      {"poissoncdf", {num(-1), num(1)}, "poissoncdf needs λ greater than 0"},
      {"poissoncdf", {num(2), num(0.5)}, "poissoncdf needs a whole number there"},
      {"tpdf", {num(1), num(0)}, "tpdf needs degrees of freedom greater than 0"},
      {"tcdf", {num(0), num(1), num(-2)}, "tcdf needs degrees of freedom greater than 0"},
      {"chisqpdf", {num(1), num(0)}, "chisqpdf needs degrees of freedom greater than 0"},
      {"chisqcdf", {num(0), Value::point(1, 2), num(2)}, "chisqcdf needs a real number, not a point"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(messageOf([&] { stat(c.name, c.args); }), c.message) << c.name;
  }
}

}  // namespace
}  // namespace vellumo
