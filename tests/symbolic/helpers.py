"""Shared pieces for the adapter tests: source texts as the translator writes them."""

import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
if ROOT not in sys.path:
    sys.path.insert(0, ROOT)

from symbolic.adapter import cas, cas_forms, cas_solve  # noqa: E402,F401

X = 'Sym("x")'
Y = 'Sym("y")'


def I(n):
    """An integer literal as the translator writes it."""
    return "Integer(%d)" % n if n >= 0 else "(-Integer(%d))" % -n


def ask(op, *sources, cplx=False):
    return cas.answer(op, list(sources), cplx)


class AnswerCases:
    """Mixin: run a table of (op, sources, complex, expected answer) rows."""

    def check_table(self, rows):
        for op, sources, cplx, expected in rows:
            with self.subTest(op=op, sources=sources, complex=cplx):
                self.assertEqual(cas.answer(op, list(sources), cplx), expected)
