#pragma once
// The names of the built-in functions as one list, for the math field's
// shortcuts and the hints for unknown names.
#include <string>
#include <vector>

namespace vellumo {

// The four built-in function tables (scalar, matrix and integer, shape,
// statistics), each in its table order, every name once.
std::vector<std::string> builtinFunctionNames();

}  // namespace vellumo
