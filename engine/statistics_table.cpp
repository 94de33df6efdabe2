// The statistics table: summaries of lists, regressions and distributions.
#include <cmath>

#include "engine/builtins_checks.h"
#include "engine/numeric.h"
#include "engine/statistics.h"

namespace vellumo {

namespace {

using Args = std::vector<Value>;

// Most entries pass their result through tidy. normalpdf, tpdf and chisqpdf return their raw
// values instead.
Value tidied(double v) { return Value::real(tidy(v)); }

// Optional distribution parameter at `at`, real, or the default.
double optionalReal(const std::string& name, const Args& args, size_t at, double fallback) {
  // When the argument is absent, the fallback is used. When it is present, it must be real.
  return args.size() > at ? checks::real(name, args[at]) : fallback;
}

double sigmaArg(const std::string& name, const Args& args, size_t at) {
  double sigma = optionalReal(name, args, at, 1);
  // The negated test also rejects NaN, so only a strictly positive sigma passes.
  if (!(sigma > 0)) checks::fail(name + " needs a standard deviation greater than 0");
  return sigma;
}

double freedomArg(const std::string& name, const Value& v) {
  double k = checks::real(name, v);
  // Zero, negative and NaN degrees of freedom all fail this test.
  if (!(k > 0)) checks::fail(name + " needs degrees of freedom greater than 0");
  return k;
}

double lambdaArg(const std::string& name, const Value& v) {
  double lambda = checks::real(name, v);
  // Zero, negative and NaN λ fail, as with sigma and the degrees of freedom.
  if (!(lambda > 0)) checks::fail(name + " needs \u03bb greater than 0");
  return lambda;
}

// F summarizes one list, and Min is the shortest length checks::realList accepts. var uses 2
// because sampleVariance divides by n−1.
template <double (*F)(const std::vector<double>&), int Min>
Value listSummary(const std::string& name, const Args& args) {
  return tidied(F(checks::realList(name, args[0], Min)));
}

Value regression(const std::string& name, const Args& args, int minPoints,
                 Fit (*fit)(const std::vector<double>&, const std::vector<double>&)) {
  std::vector<double> xs, ys;
  // minPoints is the count twoLists requires: 2 for a line, 3 for a quadratic, one more than the
  // coefficients' degree.
  checks::twoLists(name, args[0], args[1], minPoints, xs, ys);
  return Value::fitOf(fit(xs, ys));
}

bool allPositive(const std::vector<double>& v) {
  for (double x : v) {
    // A NaN item fails this test too.
    if (!(x > 0)) return false;
  }
  return true;
}

}  // namespace

const std::vector<std::pair<std::string, ValueEntry>>& statisticsTable() {
  // The table is a function-local static, built on the first call and returned by reference after
  // that. The two numbers before each lambda match the argument counts that lambda reads.
  static const std::vector<std::pair<std::string, ValueEntry>> table = {
      {"mean", {1, 1, [](const Args& a, const Settings&) { return listSummary<meanOf, 1>("mean", a); }}},
      {"median",
       {1, 1,
        [](const Args& a, const Settings&) { return tidied(quantileOf(checks::realList("median", a[0], 1), 0.5)); }}},
      {"sum", {1, 1, [](const Args& a, const Settings&) { return listSummary<sumOf, 1>("sum", a); }}},
      {"prod", {1, 1, [](const Args& a, const Settings&) { return listSummary<prodOf, 1>("prod", a); }}},
      {"count",
       {1, 1,
        [](const Args& a, const Settings&) {
          // Minimum 0, so an empty list counts as 0.
          return tidied(static_cast<double>(checks::realList("count", a[0], 0).size()));
        }}},
      {"var", {1, 1, [](const Args& a, const Settings&) { return listSummary<sampleVariance, 2>("var", a); }}},
      {"stdev",
       {1, 1,
        [](const Args& a, const Settings&) {
          // Minimum 2 items, because the sample variance divides by n−1.
          return tidied(std::sqrt(sampleVariance(checks::realList("stdev", a[0], 2))));
        }}},
      {"pvar", {1, 1, [](const Args& a, const Settings&) { return listSummary<populationVariance, 1>("pvar", a); }}},
      {"pstdev",
       {1, 1,
        [](const Args& a, const Settings&) {
          // One item is enough here, because the population variance divides by n.
          return tidied(std::sqrt(populationVariance(checks::realList("pstdev", a[0], 1))));
        }}},
      {"quantile",
       {2, 2,
        [](const Args& a, const Settings&) {
          std::vector<double> xs = checks::realList("quantile", a[0], 1);
          double p = checks::probability("quantile", a[1]);
          // The list is moved in because quantileOf sorts its own copy.
          return tidied(quantileOf(std::move(xs), p));
        }}},
      {"corr",
       {2, 2,
        [](const Args& a, const Settings&) {
          std::vector<double> xs, ys;
          checks::twoLists("corr", a[0], a[1], 2, xs, ys);
          double r = correlation(xs, ys);
          // A NaN from correlation is reported as an error instead of being returned.
          if (std::isnan(r)) checks::fail("corr is undefined when one list has no spread");
          return tidied(r);
        }}},
      {"points",
       {2, 2,
        [](const Args& a, const Settings&) {
          std::vector<double> xs, ys;
          checks::twoLists("points", a[0], a[1], 1, xs, ys);
          std::vector<Pt> pts;
          pts.reserve(xs.size());
          // The items are paired by index into points.
          for (size_t k = 0; k < xs.size(); ++k) pts.push_back(Pt{xs[k], ys[k]});
          return Value::points(std::move(pts));
        }}},
      {"linreg", {2, 2, [](const Args& a, const Settings&) { return regression("linreg", a, 2, linearFit); }}},
      {"quadreg",
       {2, 2,
        [](const Args& a, const Settings&) {
          // A lambda with no capture converts to the function pointer regression expects, fixing
          // the degree at 2.
          return regression("quadreg", a, 3, [](const std::vector<double>& x, const std::vector<double>& y) {
            return polyFit(x, y, 2);
          });
        }}},
      {"polyreg",
       {3, 3,
        [](const Args& a, const Settings&) {
          std::vector<double> xs, ys;
          // The list check takes 0 here because the required count is known only after the degree
          // is read.
          checks::twoLists("polyreg", a[0], a[1], 0, xs, ys);
          double d = checks::whole("polyreg", a[2], 1);
          if (d > 6) checks::fail("polyreg goes up to degree 6");
          // d + 1 coefficients need d + 1 values; degree 3 needs 4.
          if (static_cast<double>(xs.size()) < d + 1) {
            checks::fail("polyreg needs at least " + checks::countOf(d + 1, "number"));
          }
          return Value::fitOf(polyFit(xs, ys, static_cast<int>(d)));
        }}},
      {"expreg",
       {2, 2,
        [](const Args& a, const Settings&) {
          std::vector<double> xs, ys;
          checks::twoLists("expreg", a[0], a[1], 2, xs, ys);
          // expFit takes the log of each y, so every y must be checked positive first.
          if (!allPositive(ys)) checks::fail("expreg needs every y above 0");
          return Value::fitOf(expFit(xs, ys));
        }}},
      {"logreg",
       {2, 2,
        [](const Args& a, const Settings&) {
          std::vector<double> xs, ys;
          checks::twoLists("logreg", a[0], a[1], 2, xs, ys);
          // logFit takes the log of each x.
          if (!allPositive(xs)) checks::fail("logreg needs every x above 0");
          return Value::fitOf(logFit(xs, ys));
        }}},
      {"powreg",
       {2, 2,
        [](const Args& a, const Settings&) {
          std::vector<double> xs, ys;
          checks::twoLists("powreg", a[0], a[1], 2, xs, ys);
          // powerFit takes logs on both axes.
          if (!allPositive(xs) || !allPositive(ys)) checks::fail("powreg needs every x and y above 0");
          return Value::fitOf(powerFit(xs, ys));
        }}},
      {"normalpdf",
       {1, 3,
        [](const Args& a, const Settings&) {
          const std::string n = "normalpdf";
          double x = checks::real(n, a[0]);
          // The defaults mu = 0 and sigma = 1 give the standard normal.
          double mu = optionalReal(n, a, 1, 0);
          double sigma = sigmaArg(n, a, 2);
          return Value::real(normalPdf(x, mu, sigma));
        }}},
      {"normalcdf",
       {2, 4,
        [](const Args& a, const Settings&) {
          const std::string n = "normalcdf";
          double lo = checks::real(n, a[0]);
          double hi = checks::real(n, a[1]);
          double mu = optionalReal(n, a, 2, 0);
          double sigma = sigmaArg(n, a, 3);
          // The probability between lo and hi is the difference of two CDF values.
          return tidied(normalCdf(hi, mu, sigma) - normalCdf(lo, mu, sigma));
        }}},
      {"invnorm",
       {1, 3,
        [](const Args& a, const Settings&) {
          const std::string n = "invnorm";
          double p = checks::real(n, a[0]);
          double mu = optionalReal(n, a, 1, 0);
          double sigma = sigmaArg(n, a, 2);
          return tidied(invNorm(p, mu, sigma));
        }}},
      {"binompdf",
       {3, 3,
        [](const Args& a, const Settings&) {
          const std::string n = "binompdf";
          double trials = checks::whole(n, a[0], 0);
          double p = checks::probability(n, a[1]);
          // k may be any whole number, including a negative one. trials must be at least 0.
          double k = checks::whole(n, a[2], -INFINITY);
          return tidied(binomialPdf(trials, p, k));
        }}},
      {"binomcdf",
       {3, 3,
        [](const Args& a, const Settings&) {
          const std::string n = "binomcdf";
          double trials = checks::whole(n, a[0], 0);
          double p = checks::probability(n, a[1]);
          double k = checks::whole(n, a[2], -INFINITY);
          return tidied(binomialCdf(trials, p, k));
        }}},
      {"poissonpdf",
       {2, 2,
        [](const Args& a, const Settings&) {
          double lambda = lambdaArg("poissonpdf", a[0]);
          // As with the binomial, any whole k is accepted here.
          double k = checks::whole("poissonpdf", a[1], -INFINITY);
          return tidied(poissonPdf(lambda, k));
        }}},
      {"poissoncdf",
       {2, 2,
        [](const Args& a, const Settings&) {
          double lambda = lambdaArg("poissoncdf", a[0]);
          double k = checks::whole("poissoncdf", a[1], -INFINITY);
          return tidied(poissonCdf(lambda, k));
        }}},
      {"tpdf",
       {2, 2,
        [](const Args& a, const Settings&) {
          double x = checks::real("tpdf", a[0]);
          double nu = freedomArg("tpdf", a[1]);
          // The density is returned without tidying.
          return Value::real(studentTPdf(x, nu));
        }}},
      {"tcdf",
       {3, 3,
        [](const Args& a, const Settings&) {
          double lo = checks::real("tcdf", a[0]);
          double hi = checks::real("tcdf", a[1]);
          double nu = freedomArg("tcdf", a[2]);
          // The area between lo and hi is the difference of two CDF values.
          return tidied(studentTCdf(hi, nu) - studentTCdf(lo, nu));
        }}},
      {"chisqpdf",
       {2, 2,
        [](const Args& a, const Settings&) {
          double x = checks::real("chisqpdf", a[0]);
          double k = freedomArg("chisqpdf", a[1]);
          // This density is also returned without tidying.
          return Value::real(chiSquarePdf(x, k));
        }}},
      {"chisqcdf",
       {3, 3,
        [](const Args& a, const Settings&) {
          double lo = checks::real("chisqcdf", a[0]);
          double hi = checks::real("chisqcdf", a[1]);
          double k = freedomArg("chisqcdf", a[2]);
          // The probability between lo and hi is the difference of two CDF values, as in tcdf.
          return tidied(chiSquareCdf(hi, k) - chiSquareCdf(lo, k));
        }}},
  };
  return table;
}

}  // namespace vellumo
