#pragma once
#include <string>

namespace vellumo {

// Shortest decimal text of v that reads back to exactly v ("0.1", "2.5", "1e-7"),
// written as a plain decimal for exponents in [-7, 21) like JavaScript does.
std::string shortestDecimal(double v);

// A %g text of a finite number laid out as shortestDecimal writes it: plain for exponents
// in [-7, 21), else digits and an exponent ("1.5e-7" stays, "1e+02" becomes "100").
std::string decimalOfG(const std::string& gText);

}  // namespace vellumo
