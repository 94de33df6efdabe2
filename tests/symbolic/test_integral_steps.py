import json
import unittest
from dataclasses import dataclass

from sympy import Expr, Symbol, sqrt
from sympy.integrals.manualintegrate import ConstantRule, DontKnowRule, PiecewiseRule, Rule

from .helpers import I, X, Y, ask, cas

x = Symbol("x", real=True)


@dataclass
class FixtureRule(Rule):
    count: int
    label: str
    flag: bool
    amount: Expr
    steps: list
    pairs: list
    nothing: object

    def eval(self):
        raise ValueError("no result for the fixture")

    def contains_dont_know(self):
        return False


def polynomial(terms):
    return " + ".join("(%s ** Integer(%d))" % (X, k) for k in range(1, terms + 1))


def count_nodes(node):
    return 1 + sum(count_nodes(child) for child in node.get("parts", []))


class IntegralStepsTest(unittest.TestCase):
    def test_parts_tree(self):
        answer = ask("integral_steps", "(%s * exp(%s))" % (X, X), X)
        exp_rule = {"rule": "ExpRule", "integrand": "e^x", "result": "e^x", "base": "e", "exp": "x"}
        self.assertEqual(answer, {
            "ok": True,
            "var": "x",
            "steps": {
                "rule": "PartsRule",
                "integrand": "x*e^x",
                "result": "x*e^x - e^x",
                "u": "x",
                "dv": "e^x",
                "parts": [exp_rule, exp_rule],
            },
        })

    def test_substitution_variable_is_u_and_bounds(self):
        answer = ask("integral_steps", "(%s * cos((%s ** Integer(2))))" % (X, X), X, I(0), I(1))
        self.assertEqual(answer["bounds"], ["0", "1"])
        self.assertEqual(answer["var"], "x")
        text = json.dumps(answer["steps"], ensure_ascii=False)
        self.assertNotIn("_u", text)
        usub = answer["steps"]["parts"][0]
        self.assertEqual(usub["rule"], "URule")
        self.assertEqual(usub["u_var"], "u")
        self.assertEqual(usub["u_func"], "x^2")
        self.assertEqual(usub["parts"][0]["integrand"], "cos(u)/2")

    def test_bounds_only_with_two_further_arguments(self):
        self.assertNotIn("bounds", ask("integral_steps", X, X, I(1)))
        self.assertNotIn("bounds", ask("integral_steps", X, X, I(1), I(2), I(3)))
        # the variable may be left out
        self.assertEqual(ask("integral_steps", X)["steps"]["rule"], "PowerRule")

    def test_failures(self):
        rows = [
            (["(%s ** %s)" % (X, X)], "No step-by-step method found for this integral"),
            ([], "integrate needs an expression"),
            (["(%s * %s)" % (X, Y)], "integrate needs to know the variable: write integrate(..., x)"),
            ([I(3)], "integrate needs an expression with a variable, like integrate(x^2, x)"),
        ]
        for sources, message in rows:
            with self.subTest(sources=sources):
                self.assertEqual(ask("integral_steps", *sources), {"ok": False, "error": message})

    def test_node_budget(self):
        # a sum of k powers is one AddRule with k PowerRule children
        fits = ask("integral_steps", polynomial(199))
        self.assertTrue(fits["ok"])
        self.assertEqual(count_nodes(fits["steps"]), 200)
        self.assertEqual(ask("integral_steps", polynomial(200)),
                         {"ok": False, "error": "These steps are too long to show"})


class RuleTreeTest(unittest.TestCase):
    def test_field_conversion(self):
        child = ConstantRule(integrand=x, variable=x)
        rule = FixtureRule(
            integrand=x ** 2, variable=x, count=3, label="abc", flag=True,
            amount=sqrt(2), steps=[child, child], pairs=[(child, True)], nothing=None,
        )
        node = cas._rule_tree(rule, [0])
        child_node = {"rule": "ConstantRule", "integrand": "x", "result": "x^2"}
        self.assertEqual(node, {
            "rule": "FixtureRule",
            "integrand": "x^2",
            "count": "3",
            "label": "abc",
            "amount": "sqrt(2)",
            "parts": [child_node, child_node],
        })
        self.assertEqual(list(node), ["rule", "integrand", "count", "label", "amount", "parts"])

    def test_dont_know_found_anywhere(self):
        unknown = DontKnowRule(integrand=x ** x, variable=x)
        known = ConstantRule(integrand=x, variable=x)
        rows = [
            (unknown, True),
            (known, False),
            (PiecewiseRule(integrand=x, variable=x, subfunctions=[(known, True)]), False),
            (PiecewiseRule(integrand=x, variable=x, subfunctions=[(unknown, True)]), True),
        ]
        for rule, expected in rows:
            with self.subTest(rule=type(rule).__name__, expected=expected):
                self.assertIs(cas._has_dont_know(rule), expected)


if __name__ == "__main__":
    unittest.main()
