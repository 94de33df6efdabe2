#pragma once
// Expression trees to the symbolic adapter's source language. The text is a
// cache key, so the translation is a pure function of the tree, the angle unit
// and the context name, down to every byte.
#include <string>

#include "engine/ast.h"
#include "engine/value.h"

namespace vellumo {

// One line of source for the adapter. `context` names the request in error
// messages ("Points can't be used inside solve"); empty means "this".
// Throws MathError (no position) for trees that have no symbolic meaning.
std::string translateToSymbolic(const NodePtr& node, const Settings& settings, const std::string& context = "this");

// Exact source of one double: `Integer(3)`, `Rational('0.1')`, `oo`.
std::string symbolicNumber(double value);

// The shortest decimal that reads back as `value`, laid out in plain digits
// from 1e-6 up to (not including) 1e21 and in exponent form outside
// ("1e+21", "1.5e-7"). Finite values only.
std::string sourceDecimal(double value);

}  // namespace vellumo
