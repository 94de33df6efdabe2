import unittest

from sympy import Complement, FiniteSet, Interval, S, Symbol, Union, cos, oo, sqrt

from .helpers import I, X, Y, AnswerCases, cas, cas_forms, cas_solve

SQ = "(%s ** Integer(2))" % X


def ok(**fields):
    return dict(fields, ok=True)


def err(message):
    return {"ok": False, "error": message}


NONE = ok(special="none", display="", expr="[]")
ALL = ok(special="all", display="")


class SolveEquationTest(AnswerCases, unittest.TestCase):
    def test_equations(self):
        self.check_table([
            ("solve", ["Eq(%s, Integer(4))" % SQ], False, ok(expr="[-2, 2]", display="x = -2, x = 2")),
            ("solve", ["Eq(%s, Integer(4))" % SQ, X], False, ok(expr="[-2, 2]", display="x = -2, x = 2")),
            # an expression is taken as equal to 0
            ("solve", ["(%s - Integer(9))" % SQ], False, ok(expr="[-3, 3]", display="x = -3, x = 3")),
            ("solve", ["Eq(%s, Integer(2))" % SQ], False,
             ok(expr="[-sqrt(2), sqrt(2)]", display="x = -sqrt(2), x = sqrt(2)")),
            ("solve", ["Eq(%s, (-Integer(1)))" % SQ], False, NONE),
            ("solve", ["Eq(%s, (-Integer(1)))" % SQ], True, ok(expr="[-i, i]", display="x = -i, x = i")),
            ("solve", ["Eq(%s, (%s + Integer(1)))" % (X, X)], False, NONE),
            ("solve", [I(3)], False, NONE),
            ("solve", ["Eq(%s, %s)" % (X, X)], False, ALL),
            ("solve", ["Eq(Integer(3), Integer(3))"], False, ALL),
            # one false equation decides, true ones are dropped
            ("solve", ["Eq(%s, Integer(1))" % X, "Eq(Integer(1), Integer(2))"], False, NONE),
            ("solve", ["Eq(%s, Integer(1))" % X, "Eq(Integer(2), Integer(2))"], False,
             ok(expr="[1]", display="x = 1")),
            # solution sets that are intervals or complements
            ("solve", ["Eq(Abs(%s), %s)" % (X, X)], False, ok(display="x ≥ 0")),
            ("solve", ["Eq(((%s - Integer(1)) / (%s - Integer(1))), (%s + Integer(1)))" % (SQ, X, X)],
             False, ok(display="x < 1 or x > 1")),
            ("solve", ["Eq((%s + %s), Integer(1))" % (X, Y), Y], False,
             ok(expr="[1 - x]", display="y = 1 - x")),
        ])

    def test_periodic(self):
        self.check_table([
            ("solve", ["Eq(sin(%s), Integer(0))" % X], False,
             ok(display="x = 2pi*n, x = 2pi*n + pi", periodic=True)),
            ("solve", ["Eq(exp(%s), Integer(2))" % X], True,
             ok(display="x = 2i*pi*n + ln(2)", periodic=True)),
            ("solve", ["Eq(exp(%s), Integer(2))" % X], False,
             ok(expr="[ln(2)]", display="x = ln(2)")),
        ])

    def test_numeric_roots(self):
        self.check_table([
            ("solve", ["Eq(cos(%s), %s)" % (X, X)], False,
             ok(expr="[0.739085133215]", display="x ≈ 0.739085133215", numeric=True)),
            ("solve", ["Eq(cos(%s), (%s + Integer(2)))" % (X, SQ)], False,
             err("Couldn't solve this exactly, and found no real solution numerically")),
        ])

    def test_failures(self):
        self.check_table([
            ("solve", [], False, err("solve needs an equation, like solve(x^2 = 4, x)")),
            # decided without a variable
            ("solve", ["Lt(pi, E)"], False, NONE),
            ("solve", ["Eq(sqrt(Integer(8)), (Integer(2) * sqrt(Integer(2))))"], False, ALL),
            ("solve", ['Eq(Fn("g")(Integer(1)), Integer(2))'], False,
             err("There is nothing to solve for")),
        ])


class SolveInequalityTest(AnswerCases, unittest.TestCase):
    def test_inequalities(self):
        self.check_table([
            ("solve", ["Gt(%s, Integer(4))" % SQ], False, ok(display="x < -2 or x > 2")),
            ("solve", ["Le(%s, Integer(4))" % SQ], False, ok(display="-2 ≤ x ≤ 2")),
            ("solve", ["Lt((Integer(2) * %s), Integer(6))" % X], False, ok(display="x < 3")),
            ("solve", ["Ge(%s, Integer(1))" % X], False, ok(display="x ≥ 1")),
            ("solve", ["Lt(%s, Integer(0))" % SQ], False, NONE),  # already false for real x
            ("solve", ["Lt((%s + Integer(1)), Integer(0))" % SQ], True, ok(special="none", display="")),
            ("solve", ["Ge(%s, Integer(0))" % SQ], False, ok(special="all", display="")),
            ("solve", ["Gt(%s, Integer(4))" % SQ], True, ok(display="x < -2 or x > 2")),
            # SymPy answers one period only; that is not shown as the answer
            ("solve", ["Gt(sin(%s), Integer(0))" % X], False, err("Couldn't describe the solutions")),
            ("solve", ["Lt(sin(%s), Integer(2))" % X], False, ok(special="all", display="")),
        ])

    def test_not_equal(self):
        self.check_table([
            ("solve", ["Ne(%s, Integer(2))" % X], False, ok(display="x ≠ 2")),
            ("solve", ["Ne(%s, Integer(4))" % SQ], False, ok(display="x ≠ -2 and x ≠ 2")),
            # no solution of the equation: every number works
            ("solve", ["Ne(%s, (-Integer(1)))" % SQ], False, ok(special="all", display="")),
            ("solve", ["Ne(Abs(%s), %s)" % (X, X)], False, err("Couldn't describe the solutions")),
            ("solve", ["Ne(sin(%s), Integer(0))" % X], False, err("Couldn't describe the solutions")),
        ])


class SolveSystemTest(AnswerCases, unittest.TestCase):
    def test_systems(self):
        self.check_table([
            ("solve", ["Eq((%s + %s), Integer(1))" % (X, Y), "Eq((%s - %s), Integer(3))" % (X, Y)], False,
             ok(display="x = 2, y = -1")),
            ("solve", ["Eq((%s + %s), Integer(1))" % (X, Y)], False, ok(display="x = 1 - y")),
            ("solve", ["Eq((%s * %s), Integer(1))" % (X, Y), "Eq((%s + %s), Integer(0))" % (X, Y)], False,
             ok(special="none", display="")),
            ("solve", ["Eq((%s * %s), Integer(1))" % (X, Y), "Eq((%s + %s), Integer(0))" % (X, Y)], True,
             ok(display="x = -i, y = i or x = i, y = -i")),
            ("solve", ["Eq(%s, %s)" % (SQ, X), "Eq(%s, Integer(0))" % Y], False,
             ok(display="x = 0, y = 0 or x = 1, y = 0")),
            ("solve", ["Eq((%s + %s), Integer(1))" % (X, Y), "Eq((%s + %s), Integer(2))" % (X, Y)], False,
             ok(special="none", display="")),
            # inequalities in one variable hold together: their intersection
            ("solve", ["Lt(%s, Integer(1))" % X, "Gt(%s, Integer(0))" % X], False,
             ok(display="0 < x < 1")),
            ("solve", ["Lt(%s, %s)" % (X, Y)], False,
             err("Systems of inequalities are not supported yet")),
        ])


class SetTextTest(unittest.TestCase):
    def test_set_text(self):
        rows = [
            (FiniteSet(2, -1), "x = -1 or x = 2"),
            (Interval.open(-oo, 3), "x < 3"),
            (Interval(-oo, 3), "x ≤ 3"),
            (Interval.open(1, oo), "x > 1"),
            (Interval(1, oo), "x ≥ 1"),
            (Interval(1, 3), "1 ≤ x ≤ 3"),
            (Interval.open(1, 3), "1 < x < 3"),
            (Interval.Lopen(1, 3), "1 < x ≤ 3"),
            (Interval.Ropen(1, 3), "1 ≤ x < 3"),
            (Union(Interval.open(-oo, -2), Interval(2, 5)), "x < -2 or 2 ≤ x ≤ 5"),
            (Union(Interval.open(0, 1), FiniteSet(5)), "0 < x < 1 or x = 5"),
            (Complement(S.Reals, FiniteSet(3, 1), evaluate=False), "x ≠ 1 and x ≠ 3"),
            (Complement(S.Complexes, FiniteSet(sqrt(2)), evaluate=False), "x ≠ sqrt(2)"),
        ]
        for s, text in rows:
            with self.subTest(set=str(s)):
                self.assertEqual(cas_solve._set_text(s, "x"), text)

    def test_undescribable_set(self):
        with self.assertRaises(cas.CasError) as ctx:
            cas_solve._set_text(S.Integers, "x")
        self.assertEqual(str(ctx.exception), "Couldn't describe the solutions")


class NumericRootsTest(unittest.TestCase):
    def test_roots_are_deduplicated_and_sorted(self):
        x = Symbol("x", real=True)
        roots = cas_solve._numeric_roots(x ** 3 - x, x)
        self.assertEqual(len(roots), 3)
        for got, want in zip(roots, [-1.0, 0.0, 1.0]):
            self.assertAlmostEqual(got, want, places=9)

    def test_complex_and_far_roots_are_skipped(self):
        x = Symbol("x", real=True)
        self.assertEqual(cas_solve._numeric_roots(x ** 2 + 1, x), [])
        self.assertEqual(cas_solve._numeric_roots(x - 10 ** 7, x), [])
        self.assertEqual(cas_solve._numeric_roots(cos(x) - Symbol("a") * x, x), [])

    def test_root_format(self):
        rows = [(2.0, "2"), (0.7390851332151607, "0.739085133215"), (-0.0, "0"),
                (1.5e-7, "1.5e-7"), (123456.7890123456, "123456.789012")]
        for value, text in rows:
            with self.subTest(value=value):
                self.assertEqual(cas_forms._format_root(value), text)


if __name__ == "__main__":
    unittest.main()
