import unittest

from sympy import (
    E, I, Abs, Float, Matrix, Max, Min, Mod, Pow, Rational, S, Symbol, acos,
    asin, asinh, atan, atan2, binomial, ceiling, conjugate, exp, ff, log, nan,
    oo, pi, sqrt, zoo,
)

from .helpers import cas, cas_forms

x = Symbol("x", real=True)
y = Symbol("y", real=True)
z = Symbol("z")


class PrinterTest(unittest.TestCase):
    def test_calculator_text(self):
        rows = [
            (E, "e"),
            (I, "i"),
            (2 * I, "2i"),
            (oo, "inf"),
            (-oo, "-inf"),
            (exp(x), "e^x"),
            (exp(2), "e^2"),
            (exp(0, evaluate=False), "e^0"),
            (exp(2 * x), "e^(2x)"),
            (exp(-1), "e^(-1)"),
            (exp(I * x), "e^(i*x)"),
            (x * exp(x ** 2), "x*e^(x^2)"),
            (exp(x) / 2, "e^x/2"),
            # e^x must stay grouped as a base or an exponent
            (Pow(exp(x), y, evaluate=False), "(e^x)^y"),
            (2 ** exp(x), "2^(e^x)"),
            (Matrix([1, 2, 3]), "[1, 2, 3]"),
            (Matrix([[1, 2], [3, 4]]), "[[1, 2], [3, 4]]"),
            (Matrix([[1, 2]]), "[[1, 2]]"),
            (Matrix([]), "[]"),
            (Matrix([x ** 2, 2 * x]), "[x^2, 2x]"),
            (log(x), "ln(x)"),
            (Abs(x), "abs(x)"),
            (ceiling(x), "ceil(x)"),
            (binomial(x, 2), "nCr(x, 2)"),
            (ff(x, y), "nPr(x, y)"),
            (conjugate(z), "conj(z)"),
            (Min(x, y), "min(x, y)"),
            (Max(x, y), "max(x, y)"),
            (Mod(x, 3), "mod(x, 3)"),
            (asin(x), "arcsin(x)"),
            (acos(x), "arccos(x)"),
            (atan(x), "arctan(x)"),
            (asinh(x), "asinh(x)"),
            (atan2(y, x), "atan2(y, x)"),
            (3 * (x + 1), "3x + 3"),
            ((x + 1) * (x + 2), "(x + 1)(x + 2)"),
            (2 * sqrt(3), "2sqrt(3)"),
            (x ** 2 * y, "x^2*y"),
            (Float("1.5") * x, "1.5*x"),
            (Rational(1, 3), "1/3"),
            (x ** Rational(1, 3), "x^(1/3)"),
        ]
        for expr, text in rows:
            with self.subTest(expr=str(expr)):
                self.assertEqual(cas.T(expr), text)

    def test_undefined_results_raise(self):
        rows = [
            (zoo, "The result is undefined (it is infinite in every direction)"),
            (nan, "The result is undefined"),
            (Matrix([1, zoo]), "The result is undefined (it is infinite in every direction)"),
        ]
        for expr, message in rows:
            with self.subTest(expr=str(expr)):
                with self.assertRaises(cas.CasError) as ctx:
                    cas.T(expr)
                self.assertEqual(str(ctx.exception), message)

    def test_rewrite_steps(self):
        rows = [
            # 1: powers
            ("x**2", "x^2"),
            ("x**(1/3)", "x^(1/3)"),
            # 2: renames only at a word boundary and before "("
            ("log(x)", "ln(x)"),
            ("Abs(x) + ceiling(y)", "abs(x) + ceil(y)"),
            ("asinh(x)", "asinh(x)"),
            ("atan2(y, x)", "atan2(y, x)"),
            ("mylog(x)", "mylog(x)"),
            ("_log(x)", "_log(x)"),
            ("log", "log"),
            ("Min(a, Max(b, c))", "min(a, max(b, c))"),
            # 3: times sign after an integer
            ("2*x", "2x"),
            ("3*(x + 1)", "3(x + 1)"),
            ("2*sqrt(3)", "2sqrt(3)"),
            ("-12*y", "-12y"),
            ("x^2*y", "x^2*y"),
            ("x**2*y", "x^2*y"),
            ("1.5*x", "1.5*x"),
            ("2*3", "2*3"),
            ("a2*x", "a2*x"),
            ("x_1*y", "x_1*y"),
            ("2*_u", "2*_u"),
            ("2*θ", "2θ"),
            ("θ2*x", "θ2*x"),
            # 4: adjacent groups
            ("(x + 1)*(x - 1)", "(x + 1)(x - 1)"),
            ("2*(x + 1)*(x - 1)", "2(x + 1)(x - 1)"),
        ]
        for raw, text in rows:
            with self.subTest(raw=raw):
                self.assertEqual(cas_forms._rewrite(raw), text)


class ApproxTest(unittest.TestCase):
    def test_approximations(self):
        rows = [
            (sqrt(2), "1.41421356237310"),
            (pi, "3.14159265358979"),
            (log(2), "0.693147180559945"),
            (sqrt(-2), "1.4142135623731*i"),
            (E + I, "2.71828182845905 + 1.0*i"),
            # rationals, variables, undefined values and matrices get none
            (Rational(1, 3), None),
            (S(7), None),
            (x + sqrt(2), None),
            (zoo, None),
            (nan, None),
            (Matrix([sqrt(2)]), None),
        ]
        for expr, text in rows:
            with self.subTest(expr=str(expr)):
                self.assertEqual(cas_forms._approx(expr), text)

    def test_answer_adds_fields(self):
        self.assertEqual(cas_forms._answer(sqrt(2), constant=True),
                         {"expr": "sqrt(2)", "approx": "1.41421356237310", "constant": True})
        self.assertEqual(cas_forms._answer(x ** 2), {"expr": "x^2"})


if __name__ == "__main__":
    unittest.main()
