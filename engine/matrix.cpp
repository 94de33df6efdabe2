/*
 * Complex matrices, stored row-major in a Value, are copied into row vectors for Gauss–Jordan
 * elimination, which yields the reduced form, the pivot columns and the determinant in one pass.
 * Inversion eliminates the matrix augmented with the identity and reads off the right half. Powers
 * combine multiplication by repeated squaring with inversion for negative exponents. Size errors
 * are raised as MathError, naming sizes as "r×c".
 */
#include "engine/matrix.h"

#include <cmath>
#include <utility>

namespace vellumo {

namespace {

using Rows = std::vector<std::vector<Complex>>;

Rows toRows(const Value& m) {
  Rows rows(static_cast<size_t>(m.rows));
  for (int r = 0; r < m.rows; ++r) {
    rows[r].assign(m.data.begin() + static_cast<long>(r) * m.cols, m.data.begin() + static_cast<long>(r + 1) * m.cols);
  }
  return rows;
}

Value fromRows(const Rows& rows, int cols) {
  std::vector<Complex> data;
  data.reserve(rows.size() * static_cast<size_t>(cols));
  for (const auto& row : rows) data.insert(data.end(), row.begin(), row.end());
  return Value::matrix(static_cast<int>(rows.size()), cols, std::move(data));
}

double clearTiny(double v, double tol) { return std::fabs(v) <= tol ? 0.0 : v; }

}  // namespace

std::string sizeText(const Value& m) { return std::to_string(m.rows) + "\u00d7" + std::to_string(m.cols); }

Elimination eliminate(const Value& matrix) {
  const int rows = matrix.rows;
  const int cols = matrix.cols;
  Rows a = toRows(matrix);
  double largest = 0;
  for (const Complex& z : matrix.data) largest = std::fmax(largest, z.abs());
  // The tolerance scales with the largest entry, with 1e-10 as its floor: a largest modulus of 1e6
  // gives 1e-4.
  const double tol = 1e-10 * std::fmax(1.0, largest);

  Complex det = Complex::ONE;
  std::vector<int> pivots;
  int c = 0;
  // c counts the pivot rows found so far; scanning stops once every row has a pivot.
  for (int j = 0; j < cols && c < rows; ++j) {
    int best = c;
    // Partial pivoting takes the largest modulus in column j among the rows not yet used.
    double bestMod = a[c][j].abs();
    for (int l = c + 1; l < rows; ++l) {
      double m = a[l][j].abs();
      if (m > bestMod) {
        best = l;
        bestMod = m;
      }
    }
    // The negated test also treats NaN as no pivot. Such a column zeroes det and is skipped
    // without using up a row.
    if (!(bestMod > tol)) {
      det = Complex::ZERO;
      continue;
    }
    if (best != c) {
      std::swap(a[best], a[c]);
      // A row swap flips the determinant's sign.
      det = det.neg();
    }
    const Complex pivot = a[c][j];
    det = det.mul(pivot);
    // det collects each pivot before the row is scaled so the pivot becomes 1.
    for (int k = 0; k < cols; ++k) a[c][k] = a[c][k].div(pivot);
    // Clearing rows above as well as below the pivot gives reduced form, not only echelon form.
    for (int r = 0; r < rows; ++r) {
      if (r == c) continue;
      const Complex factor = a[r][j];
      if (factor.re == 0 && factor.im == 0) continue;
      for (int k = 0; k < cols; ++k) a[r][k] = a[r][k].sub(factor.mul(a[c][k]));
    }
    pivots.push_back(j);
    ++c;
  }
  // Fewer pivots than min(rows, cols) means a rank deficit, so det is 0.
  if (static_cast<int>(pivots.size()) < std::min(rows, cols)) det = Complex::ZERO;

  for (auto& row : a) {
    // Entries within tol of zero, such as round-off of 1e-17, are set to exactly 0.
    for (Complex& z : row) z = Complex(clearTiny(z.re, tol), clearTiny(z.im, tol));
  }
  return Elimination{fromRows(a, cols), std::move(pivots), det};
}

Value inverse(const Value& matrix) {
  if (matrix.rows != matrix.cols) {
    throw MathError("inv needs a square matrix, not " + sizeText(matrix));
  }
  const int n = matrix.rows;
  std::vector<Complex> block;
  // Builds the n×2n block [A | I].
  block.reserve(static_cast<size_t>(n) * 2 * n);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) block.push_back(matrix.at(r, c));
    for (int c = 0; c < n; ++c) block.push_back(r == c ? Complex::ONE : Complex::ZERO);
  }
  Elimination e = eliminate(Value::matrix(n, 2 * n, std::move(block)));
  // Pivot columns increase, so a last pivot below n means all n fall in the left half. A singular
  // A leaves its nth pivot in the identity half or finds none at all.
  if (static_cast<int>(e.pivots.size()) < n || (n > 0 && e.pivots[n - 1] >= n)) {
    throw MathError("This matrix has no inverse (its determinant is 0)");
  }
  std::vector<Complex> data;
  data.reserve(static_cast<size_t>(n) * n);
  for (int r = 0; r < n; ++r) {
    // After full reduction, the right half holds the inverse.
    for (int c = 0; c < n; ++c) data.push_back(e.reduced.at(r, n + c));
  }
  return Value::matrix(n, n, std::move(data));
}

Value transpose(const Value& matrix) {
  std::vector<Complex> data;
  data.reserve(matrix.data.size());
  for (int c = 0; c < matrix.cols; ++c) {
    for (int r = 0; r < matrix.rows; ++r) data.push_back(matrix.at(r, c));
  }
  return Value::matrix(matrix.cols, matrix.rows, std::move(data));
}

Value identity(int n) {
  std::vector<Complex> data(static_cast<size_t>(n) * n, Complex::ZERO);
  for (int k = 0; k < n; ++k) data[static_cast<size_t>(k) * n + k] = Complex::ONE;
  return Value::matrix(n, n, std::move(data));
}

Value matrixMultiply(const Value& a, const Value& b) {
  if (a.cols != b.rows) {
    throw MathError("Can't multiply " + sizeText(a) + " by " + sizeText(b) + ": inner sizes must match");
  }
  std::vector<Complex> data;
  data.reserve(static_cast<size_t>(a.rows) * b.cols);
  for (int r = 0; r < a.rows; ++r) {
    for (int c = 0; c < b.cols; ++c) {
      Complex sum = Complex::ZERO;
      for (int k = 0; k < a.cols; ++k) sum = sum.add(a.at(r, k).mul(b.at(k, c)));
      data.push_back(sum);
    }
  }
  return Value::matrix(a.rows, b.cols, std::move(data));
}

Value matrixPower(const Value& matrix, double exponent) {
  if (matrix.rows != matrix.cols) {
    throw MathError("A matrix power needs a square matrix, not " + sizeText(matrix));
  }
  if (!std::isfinite(exponent) || std::floor(exponent) != exponent) {
    throw MathError("A matrix power needs a whole number");
  }
  // Only a negative exponent inverts, so exponent 0 gives the identity even for a singular matrix.
  Value base = exponent < 0 ? inverse(matrix) : matrix;
  // Halving a double stays exact, so magnitudes beyond 2³¹ work too (at most
  // about a thousand squarings).
  double e = std::fabs(exponent);
  Value result = identity(matrix.rows);
  while (e > 0) {
    // Binary exponentiation on exact halvings. For 5: multiply by A (e 5→2), square (e 2→1), then
    // multiply by A⁴ (e 1→0), giving A⁵.
    double half = std::floor(e / 2);
    if (e - 2 * half == 1) result = matrixMultiply(result, base);
    e = half;
    // The last halving needs no further squaring.
    if (e > 0) base = matrixMultiply(base, base);
  }
  return result;
}

}  // namespace vellumo
