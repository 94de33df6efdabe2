/*
 * Summaries, quantiles, spreads, correlation and least-squares regressions on plain vectors of
 * reals. leastSquares builds the normal equations and solves them by Gauss–Jordan elimination. The
 * model fits take logs of the data where their model needs it, call leastSquares, map the
 * coefficients back, and hand them to makeFit, which tidies them and measures R² through applyFit
 * on the untransformed data. The coefficient order each fit stores must match the order applyFit
 * reads.
 */
#include "engine/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/builtins.h"

namespace vellumo {

double tidy(double v) {
  if (!std::isfinite(v)) return v;
  double n = std::round(v);
  // Example: 2.0000000000001 rounds to n = 2, and the gap of 1e-13 is within 1e-10·2, so 2 is
  // returned; n == 0 turns −0 into 0.
  if (std::fabs(v - n) <= 1e-10 * std::fmax(1.0, std::fabs(v))) return n == 0 ? 0.0 : n;
  char buf[40];
  // One digit before the point and 13 after gives 14 significant digits; 0.30000000000000004
  // prints as 3.0000000000000e-01 and reads back as 0.3.
  std::snprintf(buf, sizeof buf, "%.13e", v);
  double r = std::strtod(buf, nullptr);
  return r == 0 ? 0.0 : r;
}

double sumOf(const std::vector<double>& xs) {
  double s = 0;
  for (double x : xs) s += x;
  return s;
}

double prodOf(const std::vector<double>& xs) {
  double p = 1;
  for (double x : xs) p *= x;
  return p;
}

// An empty list gives 0/0, which is NaN.
double meanOf(const std::vector<double>& xs) { return sumOf(xs) / static_cast<double>(xs.size()); }

double quantileOf(std::vector<double> xs, double p) {
  // Sorting with NaN would break the ordering the sort relies on.
  for (double x : xs) {
    // The NaN item itself is returned.
    if (std::isnan(x)) return x;
  }
  if (xs.empty() || std::isnan(p)) return std::nan("");
  std::sort(xs.begin(), xs.end());
  const size_t n = xs.size();
  // Linear interpolation at rank h = (n−1)·p. Example {1,2,3,4} with p = 0.5: h = 1.5, i = 1, next
  // = 2, giving 2 + 0.5·(3−2) = 2.5.
  double h = static_cast<double>(n - 1) * p;
  size_t i = static_cast<size_t>(std::floor(h));
  if (i > n - 1) i = n - 1;
  // At the top rank next equals i, so the fraction adds nothing.
  size_t next = std::min(i + 1, n - 1);
  return xs[i] + (h - static_cast<double>(i)) * (xs[next] - xs[i]);
}

namespace {

double squaredDeviations(const std::vector<double>& xs) {
  double m = meanOf(xs);
  double s = 0;
  for (double x : xs) s += (x - m) * (x - m);
  return s;
}

}  // namespace

double sampleVariance(const std::vector<double>& xs) {
  // With one item this is 0/0, NaN.
  return squaredDeviations(xs) / static_cast<double>(xs.size() - 1);
}

double populationVariance(const std::vector<double>& xs) {
  return squaredDeviations(xs) / static_cast<double>(xs.size());
}

double correlation(const std::vector<double>& xs, const std::vector<double>& ys) {
  double mx = meanOf(xs);
  double my = meanOf(ys);
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t k = 0; k < xs.size(); ++k) {
    sxy += (xs[k] - mx) * (ys[k] - my);
    sxx += (xs[k] - mx) * (xs[k] - mx);
    syy += (ys[k] - my) * (ys[k] - my);
  }
  double den = std::sqrt(sxx * syy);
  // den is 0 when either list is constant.
  if (den == 0) return std::nan("");
  return sxy / den;
}

std::vector<double> leastSquares(const std::vector<double>& xs, const std::vector<double>& ys, int degree) {
  const int n = degree + 1;
  // Normal equations: row r holds Σ x^(r + c) for c = 0…d, then Σ y·x^r.
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  for (size_t k = 0; k < xs.size(); ++k) {
    // pw holds xᵏ⁰ through xᵏ^(2d). Example: degree 1 and x = 2 give {1, 2, 4}; row 0 adds 1, 2
    // and y, row 1 adds 2, 4 and 2y.
    std::vector<double> pw(2 * n - 1, 1.0);
    for (int e = 1; e < 2 * n - 1; ++e) pw[e] = pw[e - 1] * xs[k];
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) a[r][c] += pw[r + c];
      a[r][n] += ys[k] * pw[r];
    }
  }
  // The pivot is the largest |a[r][c]| at or below row c. Every other row is cleared in column c,
  // so the left block ends diagonal.
  for (int c = 0; c < n; ++c) {
    int best = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[best][c])) best = r;
    }
    // The negated comparison also rejects a NaN pivot.
    if (!(std::fabs(a[best][c]) >= 1e-12)) throw MathError("Not enough different x values for this fit");
    std::swap(a[best], a[c]);
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      double f = a[r][c] / a[c][c];
      if (f == 0) continue;
      for (int k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::vector<double> coefs(n);
  // The matrix is diagonal now, so each coefficient is its right side over its diagonal.
  for (int r = 0; r < n; ++r) coefs[r] = a[r][n] / a[r][r];
  return coefs;
}

Fit makeFit(FitModel model, std::vector<double> coefs, const std::vector<double>& xs, const std::vector<double>& ys) {
  Fit fit;
  fit.model = model;
  for (double& c : coefs) c = tidy(c);
  fit.coefs = std::move(coefs);
  double my = meanOf(ys);
  double ssRes = 0, ssTot = 0;
  for (size_t k = 0; k < xs.size(); ++k) {
    double e = ys[k] - applyFit(fit, xs[k]);
    ssRes += e * e;
    ssTot += (ys[k] - my) * (ys[k] - my);
  }
  // Constant y gives ssTot = 0; R² is then reported as 1.
  fit.r2 = ssTot == 0 ? 1.0 : tidy(1 - ssRes / ssTot);
  return fit;
}

namespace {

std::vector<double> logs(const std::vector<double>& v) {
  std::vector<double> out;
  out.reserve(v.size());
  for (double x : v) out.push_back(std::log(x));
  return out;
}

}  // namespace

Fit linearFit(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::vector<double> c = leastSquares(xs, ys, 1);
  // leastSquares returns {intercept, slope}; Linear stores the slope first, as applyFit reads
  // coef(0)·x + coef(1).
  return makeFit(FitModel::Linear, {c[1], c[0]}, xs, ys);
}

Fit polyFit(const std::vector<double>& xs, const std::vector<double>& ys, int degree) {
  return makeFit(FitModel::Poly, leastSquares(xs, ys, degree), xs, ys);
}

Fit expFit(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::vector<double> c = leastSquares(xs, logs(ys), 1);
  // ln y = ln a + b·x, so a = e^c0 and b = c1.
  return makeFit(FitModel::Exp, {std::exp(c[0]), c[1]}, xs, ys);
}

Fit logFit(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::vector<double> c = leastSquares(logs(xs), ys, 1);
  return makeFit(FitModel::Log, {c[0], c[1]}, xs, ys);
}

Fit powerFit(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::vector<double> c = leastSquares(logs(xs), logs(ys), 1);
  // ln y = ln a + b·ln x, so a = e^c0 and b = c1.
  return makeFit(FitModel::Power, {std::exp(c[0]), c[1]}, xs, ys);
}

double applyFit(const Fit& fit, double x) {
  const std::vector<double>& c = fit.coefs;
  // Missing coefficients read as 0.
  auto coef = [&](size_t k) { return k < c.size() ? c[k] : 0.0; };
  switch (fit.model) {
    case FitModel::Linear:
      return coef(0) * x + coef(1);
    case FitModel::Poly: {
      double y = 0;
      // Horner's rule from the highest coefficient. Example {1,2,3} at x = 2: 3, then 3·2+2 = 8,
      // then 8·2+1 = 17.
      for (size_t k = c.size(); k-- > 0;) y = y * x + c[k];
      return y;
    }
    case FitModel::Exp:
      return coef(0) * std::exp(coef(1) * x);
    case FitModel::Log:
      return coef(0) + coef(1) * std::log(x);
    case FitModel::Power:
      return coef(0) * std::pow(x, coef(1));
  }
  // Only a model value outside the cases above gets here.
  return std::nan("");
}

}  // namespace vellumo
