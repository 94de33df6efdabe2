#pragma once
// Facts of an explicit function y = f(x) as a student writes them: domain,
// period, intercepts, monotony, extrema, concavity, asymptotes and symmetry.
// Found numerically on a fixed window, independent of the view; numbers get an
// exact form (fraction, multiple of π or e, square root) when one is close.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace vellumo {

struct ExactValue {
  double value = 0;
  std::string text;  // calculator text: "1/2", "3pi/4", "3sqrt(2)/2", "2e", or 4 digits
  bool approx = false;
};

ExactValue exactValue(double v, double tol = 1e-9);

struct FactInterval {
  std::optional<ExactValue> lo, hi;  // none: −∞ / +∞
  bool loClosed = false;
  bool hiClosed = false;
};

struct FactPoint {
  ExactValue x, y;
};

struct HorizontalAsymptote {
  std::string side;  // both, left, right
  ExactValue y;
};

struct SlantAsymptote {
  std::string side;
  ExactValue m, b;
};

struct Facts {
  double range = 50;
  std::vector<FactInterval> domain;
  bool allReals = false;
  std::vector<ExactValue> excluded;
  std::optional<ExactValue> everyStart, everyStep;  // excluded points start + step·n
  std::optional<ExactValue> yIntercept;
  std::vector<ExactValue> xIntercepts;
  std::vector<FactInterval> increasing, decreasing;
  bool constant = false;
  std::vector<FactPoint> maxima, minima, inflections;
  std::vector<FactInterval> concaveUp, concaveDown;
  bool straight = false;
  std::vector<ExactValue> vertical;
  std::vector<HorizontalAsymptote> horizontal;
  std::vector<SlantAsymptote> oblique;
  std::string symmetry;  // even, odd or empty
  std::optional<ExactValue> period;
};

// f returns NaN (or ±∞) where it is undefined; a throwing f counts as undefined.
Facts functionFacts(const std::function<double(double)>& f, double R = 50);

// {value, text, approx}; intervals {lo, hi, loClosed, hiClosed} with null ends.
Json exactValueJson(const ExactValue& v);
Json factsJson(const Facts& facts);

}  // namespace vellumo
