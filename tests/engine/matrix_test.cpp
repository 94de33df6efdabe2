/*
 * Tests the matrix routines on Value matrices. Elimination reports determinant, pivot columns and
 * reduced row echelon form, and further tests cover inverse, product, transpose, identity and
 * integer powers. Results are compared entry by entry within a tolerance, and failures by their
 * exact message through messageOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/matrix.h"
#include "tests/engine/table_test_util.h"

namespace vellumo {
namespace {

// Data is row-major: mat(2, 3, {1, 2, 3, 4, 5, 6}) has rows 1 2 3 and 4 5 6, as the transpose
// expectation shows.
Value mat(int rows, int cols, std::vector<Complex> data) { return Value::matrix(rows, cols, std::move(data)); }

void expectMatrixNear(const Value& got, const Value& want, double tol = 1e-12) {
  // Shapes are asserted first, so a size mismatch stops before data is indexed.
  ASSERT_EQ(got.rows, want.rows);
  ASSERT_EQ(got.cols, want.cols);
  for (size_t k = 0; k < want.data.size(); ++k) {
    EXPECT_NEAR(got.data[k].re, want.data[k].re, tol) << "entry " << k;
    EXPECT_NEAR(got.data[k].im, want.data[k].im, tol) << "entry " << k;
  }
}

using testing_util::messageOf;

TEST(Matrix, EliminateGivesDeterminantRankAndReducedForm) {
  struct Case {
    const char* what;
    Value m;
    Complex det;
    size_t rank;
    Value reduced;
  };
  // Rank is the pivot count. For the 3x3 case the determinant is 2·(3·2 − 2·1) + 1·(1·1 − 3·1) =
  // 6. In the wide case, row 2 minus twice row 1 leaves 0 0 1, so pivots fall in columns 0 and 2,
  // and the non-square matrix reports determinant 0.
  const Case cases[] = {
      {"singular", mat(2, 2, {1, 2, 2, 4}), 0, 1, mat(2, 2, {1, 2, 0, 0})},
      {"row swap flips the sign", mat(2, 2, {0, 1, 1, 0}), -1, 2, mat(2, 2, {1, 0, 0, 1})},
      {"3x3", mat(3, 3, {2, 0, 1, 1, 3, 2, 1, 1, 2}), 6, 3, mat(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1})},
      {"wide", mat(2, 3, {1, 2, 3, 2, 4, 7}), 0, 2, mat(2, 3, {1, 2, 0, 0, 0, 1})},
      {"complex", mat(2, 2, {Complex(0, 1), 0, 0, Complex(0, 1)}), -1, 2, mat(2, 2, {1, 0, 0, 1})},
      {"zero", mat(2, 2, {0, 0, 0, 0}), 0, 0, mat(2, 2, {0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Elimination e = eliminate(c.m);
    EXPECT_NEAR(e.det.re, c.det.re, 1e-12);
    EXPECT_NEAR(e.det.im, c.det.im, 1e-12);
    EXPECT_EQ(e.pivots.size(), c.rank);
    expectMatrixNear(e.reduced, c.reduced);
  }
}

TEST(Matrix, EliminateClearsRoundingNoise) {
  // 0.1 + 0.2 − 0.3 leaves noise far below the tolerance: the entry must read 0 exactly.
  Elimination e = eliminate(mat(2, 2, {1, 0.1 + 0.2, 1, 0.3}));
  EXPECT_EQ(e.reduced.at(1, 1).re, 0.0);
  EXPECT_EQ(e.pivots.size(), 1u);
}

TEST(Matrix, InverseAndItsFailures) {
  // det is 1·4 − 2·3 = −2, so the inverse is (1/−2)·[4 −2; −3 1] = [−2 1; 1.5 −0.5].
  expectMatrixNear(inverse(mat(2, 2, {1, 2, 3, 4})), mat(2, 2, {-2, 1, 1.5, -0.5}));
  Value a = mat(3, 3, {2, 0, 1, 1, 3, 2, 1, 1, 2});
  expectMatrixNear(matrixMultiply(a, inverse(a)), identity(3));
  EXPECT_EQ(messageOf([] { inverse(mat(2, 2, {1, 2, 2, 4})); }), "This matrix has no inverse (its determinant is 0)");
  EXPECT_EQ(messageOf([] { inverse(mat(2, 3, {1, 2, 3, 4, 5, 6})); }), "inv needs a square matrix, not 2×3");
}

TEST(Matrix, ProductTransposeAndIdentity) {
  Value a = mat(2, 3, {1, 2, 3, 4, 5, 6});
  expectMatrixNear(transpose(a), mat(3, 2, {1, 4, 2, 5, 3, 6}));
  // Rows of a dotted with each other: 1+4+9 = 14, 4+10+18 = 32, 16+25+36 = 77.
  expectMatrixNear(matrixMultiply(a, transpose(a)), mat(2, 2, {14, 32, 32, 77}));
  expectMatrixNear(identity(2), mat(2, 2, {1, 0, 0, 1}));
  EXPECT_EQ(messageOf([&] { matrixMultiply(a, a); }), "Can't multiply 2×3 by 2×3: inner sizes must match");
}

TEST(Matrix, PowerByRepeatedSquaring) {
  // Powers of [1 1; 1 0] hold Fibonacci numbers, so the 10th is [89 55; 55 34]. A negative
  // exponent inverts, and −2 squares the inverse found in the previous test.
  Value fib = mat(2, 2, {1, 1, 1, 0});
  expectMatrixNear(matrixPower(fib, 0), identity(2));
  expectMatrixNear(matrixPower(fib, 10), mat(2, 2, {89, 55, 55, 34}));
  expectMatrixNear(matrixPower(mat(2, 2, {1, 2, 3, 4}), -1), mat(2, 2, {-2, 1, 1.5, -0.5}));
  expectMatrixNear(matrixPower(mat(2, 2, {1, 2, 3, 4}), -2), mat(2, 2, {5.5, -2.5, -3.75, 1.75}));
  // Exponents beyond 2³¹ still finish: the identity stays itself.
  expectMatrixNear(matrixPower(identity(2), 1e12), identity(2));
  EXPECT_EQ(messageOf([] { matrixPower(mat(1, 2, {1, 2}), 2); }), "A matrix power needs a square matrix, not 1×2");
  EXPECT_EQ(messageOf([] { matrixPower(identity(2), 0.5); }), "A matrix power needs a whole number");
  EXPECT_EQ(messageOf([] {
              matrixPower(mat(2, 2, {1, 2, 2, 4}), -1);
            }),
            "This matrix has no inverse (its determinant is 0)");
}

}  // namespace
}  // namespace vellumo
