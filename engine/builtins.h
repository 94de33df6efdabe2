#pragma once
// The built-in tables the evaluator dispatches into. Scalar entries work on
// complex numbers (and broadcast over lists in the evaluator); the other three
// tables work on whole values.
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/complex.h"
#include "engine/value.h"

namespace vellumo {

inline constexpr int kUnbounded = INT_MAX;

struct ScalarEntry {
  int minArgs = 1;
  int maxArgs = 1;  // kUnbounded for any number
  std::function<Complex(const std::vector<Complex>&, const Settings&)> fn;
};

struct ValueEntry {
  int minArgs = 1;
  int maxArgs = 1;  // kUnbounded for any number
  std::function<Value(const std::vector<Value>&, const Settings&)> fn;
};

// nullptr when the name is not in the table.
const ScalarEntry* findScalar(std::string_view name);
const ValueEntry* findMatrix(std::string_view name);  // matrix and integer table
const ValueEntry* findShape(std::string_view name);
const ValueEntry* findStatistic(std::string_view name);

// Name lists in table order (the LaTeX converter and the math field use them).
const std::vector<std::string>& scalarNames();
const std::vector<std::string>& matrixNames();
const std::vector<std::string>& shapeNames();
const std::vector<std::string>& statisticNames();
const std::vector<std::string>& constantNames();
const std::vector<std::string>& specialFormNames();
const std::vector<std::string>& symbolicOperationNames();

bool isBuiltinName(std::string_view name);
std::optional<int> logBase(std::string_view name);  // N of a log_N name
double applyFit(const Fit& fit, double x);

}  // namespace vellumo
