"""The calculator's forms of SymPy results: the printer, the readable and decimal
forms of an answer, and the argument checks every operation shares."""

import math
import re

import sympy
from sympy import (
    acosh, acot, acoth, acsc, acsch, And, asec, asech, asinh, atanh, Basic, ConditionSet,
    coth, CRootOf, csch, exp, Expr, Ge, Gt, Lambda, Le, log, Lt, Or, Piecewise, RootSum, S,
    sech, sqrt, Subs, Symbol,
)
from sympy.core.relational import Relational
from sympy.matrices import MatrixBase
from sympy.printing.precedence import PRECEDENCE
from sympy.printing.str import StrPrinter


class CasError(Exception):
    """A failure whose message is shown to the user unchanged."""

# SymPy function names printed under the calculator's name.
_RENAME = {
    "log": "ln",
    "Abs": "abs",
    "ceiling": "ceil",
    "binomial": "nCr",
    "ff": "nPr",
    "conjugate": "conj",
    "Min": "min",
    "Max": "max",
    "Mod": "mod",
    "asin": "arcsin",
    "acos": "arccos",
    "atan": "arctan",
}


# ---------------------------------------------------------------------------
# Printer

class _CalcPrinter(StrPrinter):
    """SymPy's string printer with the calculator's names for constants."""

    def _print_Exp1(self, expr):
        return "e"

    def _print_ImaginaryUnit(self, expr):
        return "i"

    def _print_Infinity(self, expr):
        return "inf"

    def _print_NegativeInfinity(self, expr):
        return "-inf"

    def _print_ComplexInfinity(self, expr):
        raise CasError("The result is undefined (it is infinite in every direction)")

    def _print_NaN(self, expr):
        raise CasError("The result is undefined")

    def _print_exp(self, expr):
        a = expr.args[0]
        if isinstance(a, Symbol) or (a.is_Integer and a >= 0):
            return "e^" + self._print(a)
        return "e^(" + self._print(a) + ")"

    def _print_FallingFactorial(self, expr):
        # printed as ff(...) so that the rename step makes it nPr(...)
        return "ff(%s)" % self.stringify(expr.args, ", ")

    def _print_MatrixBase(self, m):
        if m.cols == 1:
            return "[" + ", ".join(self._print(m[i, 0]) for i in range(m.rows)) + "]"
        rows = (
            "[" + ", ".join(self._print(m[i, j]) for j in range(m.cols)) + "]"
            for i in range(m.rows)
        )
        return "[" + ", ".join(rows) + "]"

    def _print__CalcIf(self, expr):
        args = list(expr.args)
        texts = []
        for i, a in enumerate(args):
            is_condition = i % 2 == 0 and i != len(args) - 1
            texts.append(self._condition(a) if is_condition else self._print(a))
        return "if(" + ", ".join(texts) + ")"

    def _condition(self, c, nested=False):
        """A condition as the calculator writes it: x <= 0, a and b, a or b."""
        if isinstance(c, (And, Or)):
            word = " and " if isinstance(c, And) else " or "
            text = word.join(self._condition(a, True) for a in c.args)
            return "(" + text + ")" if nested else text
        if isinstance(c, Relational):
            op = {"==": "=", "!=": "!="}.get(c.rel_op, c.rel_op)
            return "%s %s %s" % (self._print(c.lhs), op, self._print(c.rhs))
        return self._print(c)

    def parenthesize(self, item, level, strict=False):
        # e^x as a base or exponent must be grouped: (e^x)^2, 2^(e^x).
        if isinstance(item, exp) and level >= PRECEDENCE["Pow"]:
            return "(%s)" % self._print(item)
        return super().parenthesize(item, level, strict)


_PRINTER = _CalcPrinter()
_RENAME_RE = re.compile(r"\b(%s)\(" % "|".join(sorted(_RENAME, key=len, reverse=True)))
_INT_TIMES_RE = re.compile(r"(?<![\w.^])(\d+)\*(?=[^\W\d_]|\()")


def _rewrite(text):
    """The four rewrite steps from SymPy's string form to calculator text."""
    text = text.replace("**", "^")
    text = _RENAME_RE.sub(lambda m: _RENAME[m.group(1)] + "(", text)
    text = _INT_TIMES_RE.sub(r"\1", text)
    return text.replace(")*(", ")(")


def T(e):
    """A SymPy object as calculator text."""
    return _rewrite(_PRINTER.doprint(e))


class _CalcIf(sympy.Function):
    """A piecewise result in the calculator's form if(condition, value, ...,
    otherwise); only built for printing."""

    @classmethod
    def eval(cls, *args):
        return None


# Objects the calculator can't read back: such numbers are answered as
# decimals, and such formulas are refused with a sentence.
_UNREADABLE = (CRootOf, RootSum, Lambda, Subs, ConditionSet, sympy.Order, sympy.hyper,
               sympy.meijerg)

# Functions the calculator lacks, written with the ones it has (the real
# logarithm forms of the inverse hyperbolic functions).
_CALC_FORMS = (
    (asinh, lambda u: log(u + sqrt(u ** 2 + 1))),
    (acosh, lambda u: log(u + sqrt(u ** 2 - 1))),
    (atanh, lambda u: log((1 + u) / (1 - u)) / 2),
    (acoth, lambda u: log((u + 1) / (u - 1)) / 2),
    (asech, lambda u: log((1 + sqrt(1 - u ** 2)) / u)),
    (acsch, lambda u: log(1 / u + sqrt(1 / u ** 2 + 1))),
    (asec, lambda u: sympy.acos(1 / u)),
    (acsc, lambda u: sympy.asin(1 / u)),
    (acot, lambda u: sympy.atan(1 / u)),
    (sech, lambda u: 1 / sympy.cosh(u)),
    (csch, lambda u: 1 / sympy.sinh(u)),
    (coth, lambda u: 1 / sympy.tanh(u)),
)


def _piecewise_form(pw):
    pairs = list(pw.args)
    # f on one side of a point and -f on the other: f times the sign there,
    # and with a factor (x - c) of f, written with abs (x|x|/2 for |x|)
    if len(pairs) == 2 and pairs[1][1] == S.true:
        (a, cond), (b, _) = pairs
        if isinstance(cond, (Le, Lt, Ge, Gt)) and cond.rhs.is_number:
            u = cond.lhs - cond.rhs
            if (isinstance(cond, (Ge, Gt))):
                a, b = b, a
            if u.is_polynomial() and sympy.expand(a + b) == 0:
                q = sympy.cancel(b / u)
                if q.is_polynomial():
                    return q * sympy.Abs(u)
                return b * sympy.sign(u)
    args = []
    for value, cond in pairs:
        if cond == S.true:
            args.append(value)
            break
        args.extend((cond, value))
    return _CalcIf(*args)


def _calc_form(e):
    """e written with the calculator's functions only, where that can be done."""
    if isinstance(e, MatrixBase):
        return e.applyfunc(_calc_form)
    if not isinstance(e, Basic):
        return e
    try:
        if e.has(Piecewise):
            e = e.replace(lambda a: isinstance(a, Piecewise), _piecewise_form)
        for cls, form in _CALC_FORMS:
            if e.has(cls):
                e = e.replace(cls, form)
        return e
    except Exception:
        return e


def _readable(e):
    return not (isinstance(e, Basic) and e.has(*_UNREADABLE))


def _value_text(v):
    """(text, approximate) for one value: exact when the calculator can read
    it, else its decimal (a root of a quintic, say)."""
    v = _calc_form(v)
    if _readable(v):
        return T(v), False
    if v.is_number:
        z = complex(v.evalf(15))
        if abs(z.imag) <= 1e-12 * max(1.0, abs(z.real)):
            return _format_root(z.real), True
        im = _format_root(z.imag)
        sign = " - " if im.startswith("-") else " + "
        return "%s%s%si" % (_format_root(z.real), sign, im.lstrip("-")), True
    raise CasError("The result can't be written with the calculator's functions")


def _approx(e):
    """15-digit decimal of a non-rational number, else None."""
    try:
        if not isinstance(e, Expr) or e.free_symbols or e.is_Rational:
            return None
        if not e.is_number:
            return None
        v = e.evalf(15)
        if not v.is_number or v.has(S.Infinity, S.NegativeInfinity, S.ComplexInfinity, S.NaN):
            return None
        return T(v)
    except Exception:
        return None


def _answer(e, **extra):
    shown = _calc_form(e)
    if not _readable(shown):
        if isinstance(e, Expr) and e.is_number:
            text, _ = _value_text(e)
            out = {"expr": text, "numeric": True}
            out.update(extra)
            return out
        raise CasError("The result can't be written with the calculator's functions")
    out = {"expr": T(shown)}
    a = _approx(e)
    if a is not None:
        out["approx"] = a
    out.update(extra)
    return out

# ---------------------------------------------------------------------------
# Helpers for the operations

def _var(expr, opname, given):
    if given is not None:
        if not isinstance(given, Symbol):
            raise CasError("%s: the variable must be a name like x" % opname)
        return given
    names = sorted(getattr(expr, "free_symbols", set()), key=lambda s: s.name)
    if not names:
        raise CasError(
            "%s needs an expression with a variable, like %s(x^2, x)" % (opname, opname))
    if len(names) > 1:
        raise CasError(
            "%s needs to know the variable: write %s(..., %s)" % (opname, opname, names[0].name))
    return names[0]


def _split_var(args, opname):
    if not args:
        raise CasError("%s needs an expression" % opname)
    f, rest = args[0], list(args[1:])
    given = None
    if rest and isinstance(rest[0], Symbol):
        given = rest.pop(0)
    return f, _var(f, opname, given), rest


def _whole(n, opname, least):
    if not (isinstance(n, Basic) and n.is_Integer and n >= least):
        raise CasError("%s needs a whole number of at least %d there" % (opname, least))
    return int(n)


def _sort_key(v):
    try:
        c = complex(v)
        if math.isnan(c.real) or math.isnan(c.imag):
            raise ValueError
        return (0, c.real, c.imag)
    except Exception:
        return (1, 0.0, 0.0)


def _sorted(values):
    return sorted(values, key=_sort_key)


def _bracket(values):
    return "[" + ", ".join(T(v) for v in values) + "]"

def _format_root(x):
    # 12 significant digits, exponent written like the calculator's (1e-7)
    text = "%.12g" % x
    if "e" in text:
        mantissa, exponent = text.split("e")
        sign = "-" if exponent.startswith("-") else "+"
        text = "%se%s%d" % (mantissa, sign, abs(int(exponent)))
    return "0" if text == "-0" else text
