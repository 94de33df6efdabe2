#include "engine/numeric.h"

#include <cmath>
#include <limits>

namespace vellumo {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Continued fractions replace a vanishing denominator by this floor (Lentz).
constexpr double kTiny = 1e-300;

bool isInteger(double x) { return std::isfinite(x) && std::floor(x) == x; }

double floorTiny(double v) { return std::fabs(v) < kTiny ? kTiny : v; }

// The Stirling series for ln Γ(x), x ≥ 15.
double stirling(double x) {
  double u = 1 / x;
  double v = u * u;
  return (x - 0.5) * std::log(x) - x + 0.5 * std::log(2 * kPiD) +
         u * (1.0 / 12 - v * (1.0 / 360 - v * (1.0 / 1260 - v * (1.0 / 1680 - v / 1188))));
}

// erfc(x) for x ≥ 2: e^(−x²)/√π · 1/(x + ½/(x + 1/(x + (3/2)/(x + …)))).
double erfcTail(double x) {
  double f = x;
  double c = x;
  double d = 0;
  for (int a = 1; a <= 299; ++a) {
    double coef = a / 2.0;
    d = floorTiny(x + coef * d);
    c = floorTiny(x + coef / c);
    d = 1 / d;
    double delta = c * d;
    f *= delta;
    if (std::fabs(delta - 1) < 1e-16) break;
  }
  return std::exp(-x * x) / std::sqrt(kPiD) / f;
}

// erfc(x) for x ≥ 0 without the cancellation of 1 − erf(x) in the tail.
double erfcPositive(double x) {
  if (x > 27) return 0;  // as erf is 1 there
  return x < 2 ? 1 - erf(x) : erfcTail(x);
}

// ln Γ(n + 1) − (n + ½)·ln n + n − ½·ln 2π: the error of Stirling's formula,
// small and free of the cancellation that ln n! − ln k! − ln (n − k)! suffers.
double stirlingError(double n) {
  if (n <= 15) return lnGamma(n + 1) - (n + 0.5) * std::log(n) + n - 0.5 * std::log(2 * kPiD);
  double nn = n * n;
  return (1.0 / 12 - (1.0 / 360 - (1.0 / 1260 - (1.0 / 1680 - 1.0 / 1188 / nn) / nn) / nn) / nn) / n;
}

// x·ln(x/m) + m − x without cancellation when x is near m.
double deviance(double x, double m) {
  if (std::fabs(x - m) < 0.1 * (x + m)) {
    double v = (x - m) / (x + m);
    double sum = (x - m) * v;
    double ej = 2 * x * v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v * v;
      double next = sum + ej / (2 * j + 1);
      if (next == sum) return next;
      sum = next;
    }
    return sum;
  }
  return x * std::log(x / m) + m - x;
}

// Saddle-point binomial and Poisson probabilities (Loader): full precision for
// counts far beyond where n! and p^k overflow or underflow.
double binomialSaddle(double k, double n, double p) {
  double q = 1 - p;
  if (p == 0) return k == 0 ? 1 : 0;
  if (q == 0) return k == n ? 1 : 0;
  if (k == 0) return std::exp(p < 0.1 ? -deviance(n, n * q) - n * p : n * std::log(q));
  if (k == n) return std::exp(q < 0.1 ? -deviance(n, n * p) - n * q : n * std::log(p));
  double lc = stirlingError(n) - stirlingError(k) - stirlingError(n - k) - deviance(k, n * p) - deviance(n - k, n * q);
  double lf = std::log(2 * kPiD) + std::log(k) + std::log1p(-k / n);
  return std::exp(lc - 0.5 * lf);
}

double poissonSaddle(double k, double lambda) {
  if (k == 0) return std::exp(-lambda);
  return std::exp(-stirlingError(k) - deviance(k, lambda)) / std::sqrt(2 * kPiD * k);
}

// The expansions of the incomplete gamma and beta functions settle within
// 999 steps for moderate parameters but need about √a steps for large ones.
int iterationLimit(double size) { return static_cast<int>(std::fmin(1e7, std::fmax(999.0, 20 * std::sqrt(size)))); }

// Long sums of probabilities only visit the terms that can matter: beyond
// twelve standard deviations from the mean they are below 1e-31 of the peak.
constexpr double kMaxWindowTerms = 4e6;

// Σ term(i) for i = 0…last, visiting only mean ± spread.
template <typename Term>
double windowSum(double mean, double spread, double last, Term term) {
  double lo = std::fmax(0.0, std::floor(mean - spread));
  double hi = std::ceil(mean + spread);
  if (last < lo) return 0;
  if (last >= hi) return 1;
  // Counting past 2⁵³ in doubles would stand still.
  if (last - lo > kMaxWindowTerms || last > 9007199254740991.0) return kNaN;
  double sum = 0;
  for (double i = lo; i <= last; ++i) sum += term(i);
  return std::fmin(1.0, sum);
}

}  // namespace

double gamma(double x) {
  if (std::isnan(x)) return kNaN;
  if (x == kInf) return kInf;
  if (isInteger(x) && x <= 0) return kNaN;
  if (x == -kInf) return kNaN;
  if (x < 0.5) return kPiD / (std::sin(kPiD * x) * gamma(1 - x));
  double t = 1;
  while (x < 15) {
    t *= x;
    x += 1;
  }
  return std::exp(stirling(x)) / t;
}

double lnGamma(double x) {
  if (std::isnan(x) || x < 0) return kNaN;
  if (x == 0 || x == kInf) return kInf;
  double shift = 0;
  while (x < 15) {
    shift += std::log(x);
    x += 1;
  }
  return stirling(x) - shift;
}

double factorialOf(double x) {
  if (std::isnan(x)) return kNaN;
  if (isInteger(x)) {
    if (x < 0) return kNaN;
    if (x > 170) return kInf;
    double p = 1;
    for (int k = 2; k <= static_cast<int>(x); ++k) p *= k;
    return p;
  }
  if (x == kInf) return kInf;
  if (x == -kInf) return kNaN;
  return gamma(x + 1);
}

double erf(double x) {
  if (std::isnan(x)) return kNaN;
  if (x < 0) return -erf(-x);
  if (x > 27) return 1;
  if (x < 2) {
    double term = x;
    double sum = x;
    for (int r = 1; r <= 199 && std::fabs(term) > 1e-17 * std::fabs(sum); ++r) {
      term = -term * x * x / r;
      sum += term / (2 * r + 1);
    }
    return 2 / std::sqrt(kPiD) * sum;
  }
  return 1 - erfcTail(x);
}

double gammaP(double a, double x) {
  if (std::isnan(a) || std::isnan(x) || !(a > 0)) return kNaN;
  if (x <= 0) return 0;
  if (x == kInf) return 1;
  // For large a the exponent is a difference of huge terms; the saddle-point
  // form gives the same e^(−x)·x^a/Γ(a) at full precision.
  double prefactor = a > 1000 ? a * poissonSaddle(a, x) : std::exp(-x + a * std::log(x) - lnGamma(a));
  const int limit = iterationLimit(std::fmax(a, x));
  if (x < a + 1) {
    double term = 1 / a;
    double sum = term;
    for (int n = 1; n <= limit; ++n) {
      term = term * x / (a + n);
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * 1e-16) break;
    }
    return std::fmin(1.0, sum * prefactor);
  }
  double b = x + 1 - a;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i <= limit; ++i) {
    double an = -i * (i - a);
    b += 2;
    d = floorTiny(an * d + b);
    c = floorTiny(b + an / c);
    d = 1 / d;
    double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < 1e-16) break;
  }
  return std::fmax(0.0, 1 - prefactor * h);
}

double betaI(double x, double a, double b) {
  if (std::isnan(x) || std::isnan(a) || std::isnan(b) || !(a > 0) || !(b > 0)) return kNaN;
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  if (x > (a + 1) / (a + b + 2)) return 1 - betaI(1 - x, b, a);
  double front = std::exp(lnGamma(a + b) - lnGamma(a) - lnGamma(b) + a * std::log(x) + b * std::log(1 - x));
  double c = 1;
  double d = 1 / floorTiny(1 - (a + b) * x / (a + 1));
  double h = d;
  const int limit = iterationLimit(std::fmax(a, b));
  for (int m = 1; m <= limit; ++m) {
    double even = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
    d = 1 / floorTiny(1 + even * d);
    c = floorTiny(1 + even / c);
    h *= d * c;
    double odd = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
    d = 1 / floorTiny(1 + odd * d);
    c = floorTiny(1 + odd / c);
    double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < 1e-16) break;
  }
  return front * h / a;
}

double normalPdf(double x, double mu, double sigma) {
  double z = (x - mu) / sigma;
  return std::exp(-z * z / 2) / (sigma * std::sqrt(2 * kPiD));
}

double normalCdf(double x, double mu, double sigma) {
  double z = (x - mu) / (sigma * std::sqrt(2.0));
  // Below the mean ½(1 + erf z) would cancel to a few digits in the tail;
  // ½·erfc(−z) is the same value with full precision.
  if (z < 0) return 0.5 * erfcPositive(-z);
  return 0.5 * (1 + erf(z));
}

double invNorm(double p, double mu, double sigma) {
  if (std::isnan(p)) return kNaN;
  if (p <= 0) return -kInf;
  if (p >= 1) return kInf;
  double lo = -40;
  double hi = 40;
  for (int k = 0; k < 200 && hi - lo > 1e-15; ++k) {
    double mid = (lo + hi) / 2;
    if (normalCdf(mid) < p) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return mu + sigma * ((lo + hi) / 2);
}

double studentTPdf(double x, double nu) {
  return std::exp(lnGamma((nu + 1) / 2) - lnGamma(nu / 2) - 0.5 * std::log(nu * kPiD) -
                  (nu + 1) / 2 * std::log(1 + x * x / nu));
}

double studentTCdf(double x, double nu) {
  if (std::isnan(x)) return kNaN;
  if (x == kInf) return 1;
  if (x == -kInf) return 0;
  double h = 0.5 * betaI(nu / (nu + x * x), nu / 2, 0.5);
  return x >= 0 ? 1 - h : h;
}

double chiSquarePdf(double x, double k) {
  if (std::isnan(x) || std::isnan(k)) return kNaN;
  if (x <= 0) return (x == 0 && k == 2) ? 0.5 : 0;
  return std::exp((k / 2 - 1) * std::log(x) - x / 2 - (k / 2) * std::log(2.0) - lnGamma(k / 2));
}

double chiSquareCdf(double x, double k) {
  if (std::isnan(x)) return kNaN;
  return gammaP(k / 2, std::fmax(0.0, x) / 2);
}

double binomialCoefficient(double n, double k) {
  if (std::isnan(n) || std::isnan(k)) return kNaN;
  if (k < 0 || k > n) return 0;
  double r = std::fmin(k, n - k);
  double p = 1;
  // Every factor is at least 2 once r ≤ n/2, so the product overflows within
  // about a thousand steps: stop there instead of walking to r.
  for (double i = 1; i <= r && std::isfinite(p); ++i) p = p * (n - r + i) / i;
  return p;
}

double binomialPdf(double n, double p, double k) {
  if (std::isnan(n) || std::isnan(p) || std::isnan(k)) return kNaN;
  if (k < 0 || k > n) return 0;
  double c = binomialCoefficient(n, k);
  double direct = c * std::pow(p, k) * std::pow(1 - p, n - k);
  if (std::isfinite(direct) && (direct > 1e-290 || p <= 0 || p >= 1)) return direct;
  // The coefficient overflows or the powers underflow for large n although the
  // probability itself may be moderate.
  return binomialSaddle(k, n, p);
}

double binomialCdf(double n, double p, double k) {
  if (std::isnan(n) || std::isnan(p) || std::isnan(k)) return kNaN;
  if (k < 0) return 0;
  double last = std::fmin(n, std::floor(k));
  if (last >= n) return 1;
  // Summing term by term costs one coefficient per term; for long sums the
  // closed form through the incomplete beta function gives the same value.
  double sum = 0;
  if (last <= 5000) {
    for (double i = 0; i <= last; ++i) sum += binomialPdf(n, p, i);
    return std::fmin(1.0, sum);
  }
  double mean = n * p;
  double spread = 12 * std::sqrt(mean * (1 - p)) + 20;
  return windowSum(mean, spread, last, [n, p](double i) { return binomialSaddle(i, n, p); });
}

double poissonPdf(double lambda, double k) {
  if (std::isnan(lambda) || std::isnan(k)) return kNaN;
  if (k < 0) return 0;
  // Past 170, k! overflows and the textbook formula would give 0.
  if (k > 170) return poissonSaddle(k, lambda);
  return std::exp(-lambda + k * std::log(lambda) - std::log(factorialOf(k)));
}

double poissonCdf(double lambda, double k) {
  if (std::isnan(lambda) || std::isnan(k)) return kNaN;
  if (k < 0) return 0;
  double last = std::floor(k);
  double sum = 0;
  if (last <= 100000) {
    for (double i = 0; i <= last; ++i) sum += poissonPdf(lambda, i);
    return std::fmin(1.0, sum);
  }
  double spread = 12 * std::sqrt(lambda) + 20;
  return windowSum(lambda, spread, last, [lambda](double i) { return poissonSaddle(i, lambda); });
}

}  // namespace vellumo
