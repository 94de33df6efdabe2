#pragma once
// Numeric kernels of the built-in library, on plain doubles. The plot
// evaluators call them directly, so they never throw: out-of-range input gives
// NaN or an infinity.

namespace vellumo {

// Γ(x): NaN at the poles (integers ≤ 0), reflection below 0.5, else a shifted
// Stirling series.
double gamma(double x);
// ln Γ(x) for x > 0 (no reflection); NaN for x < 0, +∞ at 0.
double lnGamma(double x);
// x!: exact products for integers 0…170, +∞ above 170, NaN for negative
// integers, Γ(x + 1) for non-integers.
double factorialOf(double x);

double erf(double x);
// Regularised lower incomplete gamma P(a, x).
double gammaP(double a, double x);
// Regularised incomplete beta I(x; a, b).
double betaI(double x, double a, double b);

double normalPdf(double x, double mu = 0, double sigma = 1);
// Φ((x − μ)/σ).
double normalCdf(double x, double mu = 0, double sigma = 1);
// The x with Φ(x) = p, by bisection; −∞ for p ≤ 0 and +∞ for p ≥ 1.
double invNorm(double p, double mu = 0, double sigma = 1);

double studentTPdf(double x, double nu);
double studentTCdf(double x, double nu);  // T(x), with T(−∞) = 0 and T(+∞) = 1
double chiSquarePdf(double x, double k);
double chiSquareCdf(double x, double k);

// C(n, k) by the running product, unrounded (0 outside 0…n).
double binomialCoefficient(double n, double k);
double binomialPdf(double n, double p, double k);
double binomialCdf(double n, double p, double k);  // capped at 1
double poissonPdf(double lambda, double k);
double poissonCdf(double lambda, double k);  // capped at 1

}  // namespace vellumo
