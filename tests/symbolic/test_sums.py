import unittest

import mpmath

from .helpers import I, X, AnswerCases, ask

K = 'Sym("k")'
N = 'Sym("n")'
OO = "oo"


def ok(**fields):
    return dict(fields, ok=True)


def err(message):
    return {"ok": False, "error": message}


def inv(power):
    return "(%s / (%s ** %s))" % (I(1), K, I(power))


class SumTest(AnswerCases, unittest.TestCase):
    def test_closed_forms(self):
        self.check_table([
            ("sum", [inv(2), K, I(1), OO], False, ok(expr="pi^2/6", approx="1.64493406684823")),
            # polynomial sums come factored, the form a textbook gives
            ("sum", [K, K, I(1), N], False, ok(expr="n*(n + 1)/2")),
            ("sum", ["(%s ** %s)" % (K, I(2)), K, I(1), N], False, ok(expr="n*(n + 1)(2n + 1)/6")),
            ("sum", ["(%s / (%s * (%s + %s)))" % (I(1), K, K, I(1)), K, I(1), N], False,
             ok(expr="n/(n + 1)")),
            ("sum", ["(%s / factorial(%s))" % (I(1), K), K, I(0), OO], False,
             ok(expr="e", approx="2.71828182845905")),
            ("sum", ["(((-%s) ** (%s + %s)) / %s)" % (I(1), K, I(1), K), K, I(1), OO], False,
             ok(expr="ln(2)", approx="0.693147180559945")),
            ("sum", ["(%s ** (-%s))" % (I(2), K), K, I(1), OO], False, ok(expr="1")),
            # a series in x holds only where it converges, and says where
            ("sum", ["(%s ** %s)" % (X, K), K, I(0), OO], False, ok(expr="if(abs(x) < 1, 1/(1 - x))")),
            # finite numbers for bounds: no factoring of an x polynomial into a surprise
            ("sum", ["(%s ** %s)" % (X, K), K, I(0), I(3)], False, ok(expr="x^3 + x^2 + x + 1")),
            ("sum", [inv(2), K, "(-oo)", I(-1)], False, ok(expr="pi^2/6", approx="1.64493406684823")),
        ])

    def test_divergent_sums_say_so(self):
        diverges = err("This sum diverges")
        self.check_table([
            ("sum", ["(%s / %s)" % (I(1), K), K, I(1), OO], False, diverges),
            ("sum", [K, K, I(1), OO], False, diverges),
            ("sum", ["(%s ** %s)" % (I(2), K), K, I(0), OO], False, diverges),
            # oscillating terms that never settle
            ("sum", ["((-%s) ** %s)" % (I(1), K), K, I(0), OO], False, diverges),
            ("sum", ["cos(%s)" % K, K, I(2), OO], False, diverges),
            # terms that die away too slowly
            ("sum", ["(%s / log(%s))" % (I(1), K), K, I(2), OO], False, diverges),
            ("sum", ["(%s / (%s + %s))" % (K, K, I(1)), K, I(1), OO], False, diverges),
        ])

    def test_convergent_series_without_closed_form_are_summed_numerically(self):
        for body, start, want in (
                ("(sin(%s) / (%s ** %s))" % (K, K, I(2)), 1,
                 lambda: mpmath.nsum(lambda t: mpmath.sin(t) / t ** 2, [1, mpmath.inf])),
                ("(%s / (%s ** %s))" % (I(1), K, K), 1,
                 lambda: mpmath.nsum(lambda t: t ** -t, [1, mpmath.inf])),
        ):
            with self.subTest(body=body):
                answer = ask("sum", body, K, I(start), OO)
                self.assertTrue(answer["ok"], answer)
                self.assertTrue(answer.get("numeric"))
                with mpmath.workdps(30):
                    self.assertAlmostEqual(float(answer["expr"]), float(want()), places=13)

    def test_bad_requests_read_as_sentences(self):
        self.check_table([
            ("sum", [K, K, I(1)], False, err("Write sum(f, k, a, b)")),
            ("sum", [K, I(2), I(1), N], False, err("sum: the variable must be a name like x")),
            ("sum", [K, K, "Rational('1.5')", N], False,
             err("sum needs bounds that are whole numbers, names or inf")),
            ("sum", [K, K, I(1), "Matrix([%s])" % I(1)], False,
             err("sum needs bounds that are whole numbers, names or inf")),
            ("sum", ["Matrix([%s])" % K, K, I(1), N], False, err("sum needs an expression to add up")),
            ("sum", [inv(2), K, I(1), N], False, ok(expr="harmonic(n, 2)")),
            ("sum", ["(%s / (%s ** %s))" % (I(1), K, K), K, I(1), N], False,
             err("No closed form found for this sum")),
        ])

    def test_sum_inside_another_operation(self):
        series = "_sum(((%s ** %s) / factorial(%s)), %s, %s, %s)" % (X, K, K, K, I(0), I(3))
        self.check_table([
            ("diff", [series, X], False, ok(expr="x^2/2 + x + 1")),
            ("simplify", ["_sum(%s, %s, %s, %s)" % (K, K, I(1), I(100000000))], False,
             ok(expr="5000000050000000")),
            ("diff", ["_sum(sin((%s * %s)), %s, %s, %s)" % (K, X, K, I(0), I(100000000)), X], False,
             err("sum adds at most 1000000 terms")),
        ])


if __name__ == "__main__":
    unittest.main()
