#pragma once
#include <string>

namespace vellumo {

// Shortest decimal text of v that reads back to exactly v ("0.1", "2.5", "1e-7"),
// written as a plain decimal for exponents in [-7, 21) like JavaScript does.
std::string shortestDecimal(double v);

}  // namespace vellumo
