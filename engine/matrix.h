#pragma once
// Matrix operations on complex matrices (values of kind matrix), shared by the
// evaluator's arithmetic and the matrix table.
#include <string>
#include <vector>

#include "engine/complex.h"
#include "engine/value.h"

namespace vellumo {

struct Elimination {
  Value reduced;            // reduced row echelon form, tiny parts cleared
  std::vector<int> pivots;  // pivot columns, left to right
  Complex det;              // determinant (0 when not square or singular)
};

// Gauss–Jordan elimination with partial pivoting.
Elimination eliminate(const Value& matrix);
// Throws MathError for a matrix that is not square or has no inverse.
Value inverse(const Value& matrix);
Value transpose(const Value& matrix);
Value identity(int n);
// Throws MathError when the inner sizes differ.
Value matrixMultiply(const Value& a, const Value& b);
// `exponent` must be a whole number; a negative one inverts first. Throws
// MathError for a matrix that is not square or cannot be inverted.
Value matrixPower(const Value& matrix, double exponent);

// "2×3"
std::string sizeText(const Value& matrix);

}  // namespace vellumo
