#include "engine/complex.h"

#include <cmath>

namespace vellumo {

Complex Complex::polar(double r, double theta) { return Complex(r * std::cos(theta), r * std::sin(theta)); }

bool Complex::isNaN() const { return std::isnan(re) || std::isnan(im); }

double Complex::abs() const { return std::hypot(re, im); }

double Complex::arg() const { return std::atan2(im, re); }

Complex Complex::neg() const { return Complex(0 - re, 0 - im); }

Complex Complex::conj() const { return Complex(re, 0 - im); }

Complex Complex::add(const Complex& w) const { return Complex(re + w.re, im + w.im); }

Complex Complex::sub(const Complex& w) const { return Complex(re - w.re, im - w.im); }

Complex Complex::mul(const Complex& w) const {
  // Two reals multiply alone so that ∞·x keeps a clean zero imaginary part.
  if (im == 0 && w.im == 0) return Complex(re * w.re, 0);
  return Complex(re * w.re - im * w.im, re * w.im + im * w.re);
}

Complex Complex::div(const Complex& w) const {
  if (im == 0 && w.im == 0) return Complex(re / w.re, 0);
  double n = w.re * w.re + w.im * w.im;
  return Complex((re * w.re + im * w.im) / n, (im * w.re - re * w.im) / n);
}

std::optional<int> quarterTurn(double x, double step, bool exact) {
  if (!std::isfinite(x)) return std::nullopt;
  double k = std::round(x / step);
  double tol = exact ? 0.0 : 4 * std::ldexp(1.0, -52) * std::fabs(x);
  if (std::fabs(x - k * step) > tol) return std::nullopt;
  double m = std::fmod(k, 4.0);
  if (m < 0) m += 4;
  return static_cast<int>(m);
}

Complex Complex::exp() const {
  double t = std::exp(re);
  if (im == 0) return Complex(t, 0);
  if (auto k = quarterTurn(im)) return Complex(t * kQuarterCos[*k], t * kQuarterSin[*k]);
  return Complex(t * std::cos(im), t * std::sin(im));
}

Complex Complex::log() const {
  if (im == 0 && re > 0) return Complex(std::log(re), 0);
  return Complex(std::log(abs()), std::atan2(im, re));
}

double realPow(double base, double exponent) {
  if (std::isnan(exponent) && base == 1) return NAN;
  if (std::isinf(exponent) && (base == 1 || base == -1)) return NAN;
  return std::pow(base, exponent);
}

Complex Complex::pow(const Complex& w) const {
  if (im == 0 && w.im == 0) {
    double r = realPow(re, w.re);
    if (!std::isnan(r)) return Complex(r, 0);
  }
  if (re == 0 && im == 0) {
    if (w.re > 0) return ZERO;
    if (w.re == 0 && w.im == 0) return ONE;
    return Complex(INFINITY, 0);
  }
  if (w.im == 0 && std::fabs(w.re) <= 64 && w.re == std::floor(w.re)) {
    int n = static_cast<int>(std::fabs(w.re));
    Complex r = ONE;
    for (int k = 0; k < n; ++k) r = r.mul(*this);
    return w.re < 0 ? ONE.div(r) : r;
  }
  return w.mul(log()).exp();
}

Complex Complex::sqrt() const {
  if (im == 0) {
    if (re >= 0) return Complex(std::sqrt(re), 0);
    if (re < 0) return Complex(0, std::sqrt(-re));
  }
  double t = abs();
  double s = im > 0 ? 1.0 : (im < 0 ? -1.0 : 0.0);
  if (std::isnan(im)) s = NAN;
  return Complex(std::sqrt((t + re) / 2), s * std::sqrt((t - re) / 2));
}

Complex Complex::sin() const { return Complex(std::sin(re) * std::cosh(im), std::cos(re) * std::sinh(im)); }

Complex Complex::cos() const { return Complex(std::cos(re) * std::cosh(im), 0 - std::sin(re) * std::sinh(im)); }

Complex Complex::tan() const {
  if (im == 0) return Complex(std::tan(re), 0);
  return sin().div(cos());
}

Complex Complex::sinh() const { return Complex(std::sinh(re) * std::cos(im), std::cosh(re) * std::sin(im)); }

Complex Complex::cosh() const { return Complex(std::cosh(re) * std::cos(im), std::sinh(re) * std::sin(im)); }

Complex Complex::tanh() const {
  if (im == 0) return Complex(std::tanh(re), 0);
  return sinh().div(cosh());
}

Complex Complex::asin() const {
  if (im == 0 && re >= -1 && re <= 1) return Complex(std::asin(re), 0);
  // −i·log(i·z + sqrt(1 − z²))
  Complex t = I.mul(*this).add(ONE.sub(mul(*this)).sqrt()).log();
  return Complex(0, -1).mul(t);
}

Complex Complex::acos() const {
  if (im == 0 && re >= -1 && re <= 1) return Complex(std::acos(re), 0);
  return Complex(kPi / 2, 0).sub(asin());
}

Complex Complex::atan() const {
  if (im == 0) return Complex(std::atan(re), 0);
  return Complex(0, 0.5).mul(I.add(*this).div(I.sub(*this)).log());
}

}  // namespace vellumo
