#pragma once
// Statistics and regressions on plain real data.
#include <string>
#include <utility>
#include <vector>

#include "engine/builtins.h"
#include "engine/value.h"

namespace vellumo {

// Snap to a nearby integer (within 1e-10·max(1, |v|)), else round to 14
// significant digits; −0 becomes 0. Non-finite values pass unchanged.
double tidy(double v);

double sumOf(const std::vector<double>& xs);
double prodOf(const std::vector<double>& xs);
double meanOf(const std::vector<double>& xs);              // xs non-empty
double quantileOf(std::vector<double> xs, double p);       // xs non-empty; NaN if any item is NaN
double sampleVariance(const std::vector<double>& xs);      // n ≥ 2
double populationVariance(const std::vector<double>& xs);  // n ≥ 1
// Pearson's r; NaN when one list has no spread.
double correlation(const std::vector<double>& xs, const std::vector<double>& ys);

// Least-squares polynomial of the given degree, ascending coefficients. Throws
// MathError "Not enough different x values for this fit" on a vanishing pivot.
std::vector<double> leastSquares(const std::vector<double>& xs, const std::vector<double>& ys, int degree);

// A fit of the model with tidied coefficients and R² measured in the original
// coordinates.
Fit makeFit(FitModel model, std::vector<double> coefs, const std::vector<double>& xs, const std::vector<double>& ys);

// The regressions, on data already checked for count and sign.
Fit linearFit(const std::vector<double>& xs, const std::vector<double>& ys);
Fit polyFit(const std::vector<double>& xs, const std::vector<double>& ys, int degree);
Fit expFit(const std::vector<double>& xs, const std::vector<double>& ys);    // every y > 0
Fit logFit(const std::vector<double>& xs, const std::vector<double>& ys);    // every x > 0
Fit powerFit(const std::vector<double>& xs, const std::vector<double>& ys);  // every x, y > 0

// The statistics table (statistics, regressions, distributions), in table order.
const std::vector<std::pair<std::string, ValueEntry>>& statisticsTable();

}  // namespace vellumo
