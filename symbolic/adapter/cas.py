"""Symbolic operations adapter.

Evaluates the translated argument texts in a namespace prepared for real or
complex mode, runs one operation with SymPy, prints the result in the
calculator's own syntax and turns every failure into one sentence for the
user.  The module does no I/O: the worker (Pyodide) and the native line
server (serve.py) both call ``run`` or ``handle``.

Entry points:
    run(op, sources_json, cplx) -> JSON text of an answer
    handle(request)             -> the worker's answer message for a request
                                   dict {id, op, sources, complex}
    READY                       -> the message sent once the module is loaded

The module may be imported as part of its package or, with its folder on
sys.path, as the top-level module ``cas`` (it needs ``safe_eval.py`` beside
it).  In the worker: put both files in one folder of the interpreter's file
system, add that folder to sys.path, ``import cas``, post READY, then call
``cas.run(op, json_text_of_sources, complex_flag)`` for each request.
"""

import json
import math
import re

import mpmath
import sympy
from sympy import count_ops, radsimp, sqrtdenest
from sympy import (
    And, ConditionSet, CRootOf, Intersection, Lambda, Or, RootSum, Subs, acosh, acot, acoth,
    acsc, acsch, asec, asech, asinh, atanh, coth, csch, lambdify, log, sech, sqrt,
    to_dnf,
)
from sympy import (
    AccumBounds, Basic, Complement, Eq, Expr, FiniteSet, Ge, Gt, ImageSet,
    Integer, Integral, Interval, Le, Lt, Mul, Ne, Piecewise, Pow, Rational, S,
    Symbol, Union, apart, diff, exp, expand, factor, factorint, floor,
    integrate, limit, nsolve, periodicity, real_root, series, simplify, solve,
    solveset, sympify,
)
from sympy.core.function import AppliedUndef, FunctionClass, UndefinedFunction
from sympy.core.relational import Relational
from sympy.integrals.manualintegrate import DontKnowRule, Rule, integral_steps
from sympy.logic.boolalg import BooleanAtom
from sympy.matrices import MatrixBase
from sympy.printing.precedence import PRECEDENCE
from sympy.printing.str import StrPrinter

try:
    from .safe_eval import SafeEvaluator, SourceError, allow_result_digits, failure_message
except ImportError:  # loaded as a top-level module (worker, serve.py)
    from safe_eval import SafeEvaluator, SourceError, allow_result_digits, failure_message


class CasError(Exception):
    """A failure whose message is shown to the user unchanged."""


READY = {"type": "ready"}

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
# Namespaces

_MATRIX_NAMES = ("det", "inv", "transpose", "trace", "rank", "rref", "dot", "cross", "norm")
_EYE_LIMIT = 200


def _need_matrix(name, *ms):
    for m in ms:
        if not isinstance(m, MatrixBase):
            raise CasError("%s needs a matrix" % name)


def _matrix_functions():
    def _det(m):
        _need_matrix("det", m)
        return m.det()

    def _inv(m):
        _need_matrix("inv", m)
        return m.inv()

    def _transpose(m):
        _need_matrix("transpose", m)
        return m.T

    def _trace(m):
        _need_matrix("trace", m)
        return m.trace()

    def _rank(m):
        _need_matrix("rank", m)
        return Integer(m.rank())

    def _rref(m):
        _need_matrix("rref", m)
        return m.rref()[0]

    def _dot(a, b):
        _need_matrix("dot", a, b)
        return a.dot(b)

    def _cross(a, b):
        _need_matrix("cross", a, b)
        return a.cross(b)

    def _norm(a):
        _need_matrix("norm", a)
        return a.norm()

    return {f.__name__: f for f in (_det, _inv, _transpose, _trace, _rank, _rref, _dot, _cross, _norm)}


def _exact_degree(n):
    n = sympify(n)
    if n.is_Float and n == int(n):
        return Integer(int(n))
    return n


def _build_ns(real):
    ns = {name: getattr(sympy, name) for name in sympy.__all__}

    def Sym(name):
        return Symbol(name, real=True) if real else Symbol(name)

    def Fn(name):
        return sympy.Function(name)

    if real:
        def _cbrt(x):
            return real_root(x, 3)

        def _root(x, n):
            _check_power(x, 1 / _exact_degree(n))
            return real_root(x, n)
    else:
        def _cbrt(x):
            return x ** Rational(1, 3)

        def _root(x, n):
            e = 1 / _exact_degree(n)
            _check_power(x, e)
            return x ** e

    def _round(x):
        return floor(x + Rational(1, 2))

    def eye(n):
        # a large identity matrix would only exhaust memory
        n = sympify(n)
        if n.is_Integer and n > _EYE_LIMIT:
            raise CasError("identity needs a size of at most %d" % _EYE_LIMIT)
        return sympy.eye(n)

    def _sum(f, k, a, b):
        # a sum inside another operation, such as diff(sum(x^k, k, 0, 5), x)
        try:
            return _sum_value(f, k, a, b)
        except _SumNumber:
            raise CasError("No closed form found for this sum")

    ns.update(Sym=Sym, Fn=Fn, _cbrt=_cbrt, _root=_root, _round=_round, eye=eye, _sum=_sum)
    ns.update(_matrix_functions())
    return ns


_NS = {True: _build_ns(True), False: _build_ns(False)}


# ---------------------------------------------------------------------------
# Safe evaluation of source texts

_NAME_RE = re.compile(r"^[^\W\d]\w{0,63}$")
_DECIMAL_RE = re.compile(r"^[+-]?(\d{1,80}(\.\d{0,80})?|\.\d{1,80})([eE][+-]?(\d{1,4}))?$")
_FRACTION_RE = re.compile(r"^[+-]?\d{1,80}/\d{1,80}$")
_INTEGER_RE = re.compile(r"^[+-]?\d{1,400}$")
_MAX_POWER_BITS = 1 << 20
_MAX_MATRIX_POWER = 4096
# Expanding (a + b + …)^n writes out every term with its coefficient: refuse
# powers whose expansion would hold more than this many bits of coefficients.
_MAX_EXPANSION_BITS = 1 << 27

# Every integer the power limit lets through can be printed.
allow_result_digits(int(_MAX_POWER_BITS * math.log10(2)) + 2)


def _check_name(text):
    # Names reach printed output and SymPy's code generation (nsolve), so
    # they are kept to plain identifiers.
    if not _NAME_RE.match(text) or text.startswith("__"):
        raise SourceError("%r is not a valid name" % text)


def _check_decimal(text):
    m = _DECIMAL_RE.match(text)
    if m:
        if m.group(4) is not None and int(m.group(4)) > 400:
            raise SourceError("the number %s is out of range" % text)
        return
    if not _FRACTION_RE.match(text):
        raise SourceError("%r is not a number" % text)


def _check_integer(text):
    if not _INTEGER_RE.match(text):
        raise SourceError("%r is not a whole number" % text)


def _check_power(base, e):
    """Refuse exact powers whose result would be astronomically large."""
    if isinstance(base, MatrixBase):
        if isinstance(e, (int, Integer)) and abs(int(e)) > _MAX_MATRIX_POWER:
            raise SourceError("the matrix power is too large to work out exactly")
        return
    if isinstance(e, int) and not isinstance(e, bool):
        e = Integer(e)
    if isinstance(base, int) and not isinstance(base, bool):
        base = Integer(base)
    if not isinstance(e, Rational):
        return
    if isinstance(base, Rational):
        if base in (S.Zero, S.One, S.NegativeOne):
            return
        bits = max(abs(base.p).bit_length(), base.q.bit_length())
        if (abs(e.p) // e.q) * bits > _MAX_POWER_BITS:
            raise SourceError("the power is too large to work out exactly")
    elif isinstance(base, Mul):
        # (2(x + 1))^n is split into 2^n (x + 1)^n at once
        for factor in base.args:
            _check_power(factor, e)
    elif isinstance(base, Pow) and base.exp.is_Rational:
        _check_power(base.base, base.exp * e)
    elif isinstance(base, sympy.Add) and e.is_Integer and abs(e) > 1:
        _check_expansion(len(base.args), abs(int(e)))


def _check_expansion(terms, n):
    """Refuse (t1 + … + tk)^n when writing it out would exhaust memory."""
    if terms < 2:
        return
    # the expansion has C(n + k - 1, k - 1) terms, each coefficient up to
    # about n log2(k) bits; stop counting terms once past the limit
    count = 1
    for j in range(1, terms):
        count = count * (n + j) // j
        if count > _MAX_EXPANSION_BITS:
            break
    if count * max(1, int(n * math.log2(terms))) > _MAX_EXPANSION_BITS:
        raise SourceError("the power is too large to expand")


_RELATIONS = {"==": Eq, "!=": Ne, "<": Lt, "<=": Le, ">": Gt, ">=": Ge}


def _number(value):
    if isinstance(value, float):
        if not math.isfinite(value):
            raise SourceError("the number is out of range")
        # decimals are meant exactly, as the translator writes them
        return Rational(repr(value))
    return Integer(value)


def _is_value(v):
    return isinstance(v, (Basic, MatrixBase, UndefinedFunction))


def _make_evaluator(ns):
    explicit = {
        id(ns[name]) for name in (
            "Sym", "Fn", "_cbrt", "_root", "_round", "eye", "_sum",
            "Integer", "Rational", "Float", "Matrix", "ImmutableMatrix",
            "Eq", "Ne", "Lt", "Le", "Gt", "Ge",
            "sqrt", "gcd", "lcm",
        )
    } | {id(ns["_" + name]) for name in _MATRIX_NAMES}

    def may_call(obj):
        if id(obj) in explicit:
            return True
        # SymPy's function classes only build expressions; the bare Function
        # factory is left out since it would need a text.
        return isinstance(obj, FunctionClass) and obj is not sympy.Function

    string_ctors = [
        (ns["Sym"], _check_name),
        (ns["Fn"], _check_name),
        (ns["Rational"], _check_decimal),
        (ns["Float"], _check_decimal),
        (ns["Integer"], _check_integer),
    ]
    return SafeEvaluator(
        names=ns,
        may_call=may_call,
        string_ctors=string_ctors,
        is_value=_is_value,
        compare=lambda op, a, b: _RELATIONS[op](a, b),
        check_power=_check_power,
        number=_number,
    )


_EVALUATORS = {real: _make_evaluator(ns) for real, ns in _NS.items()}


def _evaluate(source, real):
    value = _EVALUATORS[real].evaluate(source)
    if isinstance(value, (list, tuple, bool, int, float)):
        value = sympify(value)
    return value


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


# ---------------------------------------------------------------------------
# Operations

def _op_diff(args, cplx):
    f, v, rest = _split_var(args, "diff")
    if len(rest) > 1:
        raise CasError("Write diff(f, x) or diff(f, x, n)")
    n = _whole(rest[0], "diff", 1) if rest else 1
    return _answer(diff(f, v, n))


_CHECK_POINTS = ("-2.7", "-1.3", "-0.6", "-0.2", "0.3", "0.7", "1.1", "1.9", "2.6")


def _numeric_function(e, v):
    """e as an mpmath function of v, other names given fixed sample values."""
    others = sorted(e.free_symbols - {v}, key=lambda s: s.name)
    e = e.subs({s: Rational(7 + 3 * k, 10) for k, s in enumerate(others)})
    return lambdify(v, e, modules="mpmath")


def _verified_antiderivative(F, f, v, cplx):
    """True unless F's slope differs from f somewhere f is defined (SymPy's
    antiderivatives can hold only for x > 0, say)."""
    try:
        dF, fn = _numeric_function(F, v), _numeric_function(f, v)
    except Exception:
        return True  # nothing numeric to compare
    with mpmath.workdps(30):
        for text in _CHECK_POINTS:
            t = mpmath.mpf(text)
            try:
                want = mpmath.mpc(fn(t))
                if not mpmath.isfinite(want) or (not cplx and abs(want.imag) > 1e-20):
                    continue
                got = mpmath.mpc(mpmath.diff(dF, t))
            except Exception:
                continue
            if not mpmath.isfinite(got):
                continue
            if abs(got - want) > 1e-8 * max(1, abs(want)):
                return False
    return True


def _antiderivative(f, v, cplx):
    result = integrate(f, v)
    first = result
    # the manual integrator is quick and often finds the plain form
    # (arctan(e^x) where the first answer is a sum over polynomial roots)
    tries = iter(({"manual": True},))
    while True:
        if (not result.has(Integral) and _readable(_calc_form(result))
                and _verified_antiderivative(result, f, v, cplx)):
            return result
        options = next(tries, None)
        if options is None:
            break
        try:
            result = integrate(f, v, **options)
        except Exception:
            continue
    if first.has(Integral):
        raise CasError("No closed form found for this integral")
    raise CasError("No antiderivative found that can be written with the calculator's functions")


def _rational_divergence(f, v, a, b):
    """A rational integrand diverges on an infinite range unless it falls off
    faster than 1/x, and on any range that holds a pole; SymPy would take
    long to find either."""
    if f.free_symbols != {v} or not f.is_rational_function(v):
        return False
    if not all(isinstance(e, Expr) and e.is_number and e.is_extended_real is not False
               for e in (a, b)):
        return False  # bounds with names: nothing to decide here
    num, den = sympy.fraction(sympy.cancel(sympy.together(f)))
    if num == 0:
        return False
    if a.is_infinite or b.is_infinite:
        if sympy.degree(num, v) - sympy.degree(den, v) >= -1:
            return True
    lo, hi = (a, b) if (a <= b) == S.true else (b, a)
    for root in sympy.Poly(den, v).real_roots():
        if (lo <= root) == S.true and (root <= hi) == S.true:
            return True
    return False


_QUAD_PIECES = 64


def _quad(fn, lo, hi, tol):
    """mpmath.quad over [lo, hi], bisecting where the error estimate stays
    large (a kink inside, like |cos x|, costs tanh-sinh its accuracy)."""
    total, error, calls = mpmath.mpf(0), mpmath.mpf(0), 0
    stack = [(lo, hi)]
    while stack:
        l, h = stack.pop()
        val, err = mpmath.quad(fn, [l, h], error=True)
        calls += 1
        if err <= tol * max(1, abs(val)) or calls + len(stack) >= _QUAD_PIECES:
            total += val
            error += err
            continue
        if l == -mpmath.inf and h == mpmath.inf:
            m = mpmath.mpf(0)
        elif h == mpmath.inf:
            m = l + 1 + abs(l)
        elif l == -mpmath.inf:
            m = h - 1 - abs(h)
        else:
            m = (l + h) / 2
        stack.extend(((m, h), (l, m)))
    return total, error


_IDENTIFY_BASIS = (S.Pi, S.Pi ** 2, 1 / S.Pi, sqrt(S.Pi), S.Exp1, 1 / S.Exp1, log(2), log(3),
                   sqrt(2), sqrt(3), sqrt(5), S.Pi * sqrt(2), S.Pi * sqrt(3), S.Pi / sqrt(3))


def _identify(x):
    """An exact number equal to x to 30 digits from a small basis (rationals,
    square roots, a + b c for c = pi, e, ln 2, ...), else None."""
    tol = mpmath.mpf(10) ** -30

    def fits(candidate):
        try:
            return abs(mpmath.mpf(str(sympy.N(candidate, 45))) - x) <= tol * max(1, abs(x))
        except Exception:
            return False

    def relation(values):
        try:
            return mpmath.pslq(values, tol=tol, maxcoeff=1000, maxsteps=4000)
        except Exception:
            return None

    rel = relation([x, 1])
    if rel and rel[0]:
        c = Rational(-rel[1], rel[0])
        if fits(c):
            return c
    for c in _IDENTIFY_BASIS:
        cv = mpmath.mpf(str(sympy.N(c, 45)))
        rel = relation([x, 1, cv])
        if rel and rel[0]:
            candidate = -(Rational(rel[1], rel[0]) + Rational(rel[2], rel[0]) * c)
            if fits(candidate):
                return candidate
    rel = relation([x * x, 1])
    if rel and rel[0] and x != 0:
        candidate = sympy.sign(x) * sqrt(Rational(-rel[1], rel[0]))
        if fits(candidate):
            return candidate
    return None


def _number_text(z, digits):
    """A decimal of z to the given significant digits, as calculator text."""
    def part(u):
        return _format_root(float(mpmath.nstr(u, digits))) if digits <= 12 else \
            T(sympy.Float(mpmath.nstr(u, digits), digits))
    if abs(z.imag) <= 1e-14 * max(1, abs(z.real)):
        return part(z.real)
    im = part(abs(z.imag))
    return "%s %s %si" % (part(z.real), "-" if z.imag < 0 else "+", im)


def _check_tails(fn, ends):
    """Quadrature sums a diverging tail into a confident wrong number, so an
    infinite range needs x f(x) to die away first."""
    for end in ends:
        if not mpmath.isinf(end):
            continue
        sign = 1 if end > 0 else -1
        try:
            with mpmath.workdps(30):
                tails = [sign * mpmath.mpf(10) ** k for k in (6, 9, 12)]
                values = [mpmath.mpc(fn(t)) * t for t in tails]
        except Exception:
            raise CasError("Couldn't calculate this integral")
        if all(abs(u) < 1e-3 for u in values[1:]):
            continue
        reals = [u.real for u in values]
        if all(r > 1e-3 for r in reals) or all(r < -1e-3 for r in reals):
            raise CasError("This integral diverges")
        raise CasError("Couldn't calculate this integral")


def _numeric_integral(f, v, a, b):
    try:
        fn = _numeric_function(f, v) if not (f.free_symbols - {v}) else None
        with mpmath.workdps(40):
            ends = [mpmath.mpf(str(sympy.N(e, 50))) if e.is_finite else
                    (mpmath.inf if e == S.Infinity else -mpmath.inf) for e in (a, b)]
    except Exception:
        fn = None
    if fn is None:
        raise CasError("Couldn't calculate this integral")
    _check_tails(fn, ends)
    try:
        with mpmath.workdps(40):
            value, error = _quad(lambda t: mpmath.mpc(fn(t)), ends[0], ends[1], mpmath.mpf(10) ** -34)
    except Exception:
        raise CasError("Couldn't calculate this integral")
    if not mpmath.isfinite(value):
        raise CasError("Couldn't calculate this integral")
    size = max(abs(value), mpmath.mpf(10) ** -30)
    rel = error / size
    if rel < mpmath.mpf(10) ** -31 and abs(value.imag) <= 1e-35 * size:
        with mpmath.workdps(40):
            exact = _identify(value.real)
        if exact is not None:
            return _answer(exact)
    digits = 15 if rel <= 1e-15 else int(mpmath.floor(-mpmath.log10(rel)))
    if digits < 6:
        raise CasError("Couldn't calculate this integral accurately")
    if abs(value) < mpmath.mpf(10) ** -25 and error < mpmath.mpf(10) ** -25:
        return {"expr": "0", "numeric": True}
    return {"expr": _number_text(value, digits), "numeric": True}


def _op_integrate(args, cplx):
    f, v, rest = _split_var(args, "integrate")
    if not rest:
        return _answer(_antiderivative(f, v, cplx), constant=True)
    if len(rest) != 2:
        raise CasError("Write integrate(f, x) or integrate(f, x, a, b)")
    a, b = rest
    if _rational_divergence(f, v, a, b):
        raise CasError("This integral diverges")
    result = integrate(f, (v, a, b))
    if result.has(S.NaN):
        result = Integral(f, (v, a, b))  # oo - oo from the pieces: try numbers
    if (result.has(Integral) or result.has(Piecewise) or not _readable(result)
            or (result.is_number and not result.is_Rational and _approx(result) is None)):
        return _numeric_integral(f, v, a, b)
    return _answer(result)


def _has_accum(value):
    return isinstance(value, AccumBounds) or (isinstance(value, Basic) and value.has(AccumBounds))


def _point_form(args):
    """f, x = a, ... (the variable and its point written as one equation) as
    f, x, a, ..."""
    if len(args) >= 2 and isinstance(args[1], Eq) and isinstance(args[1].lhs, Symbol):
        return [args[0], args[1].lhs, args[1].rhs] + list(args[2:])
    return list(args)


def _limit_value(f, v, a, side=None):
    if a == S.Infinity or a == S.NegativeInfinity:
        return limit(f, v, a)
    if side is not None:
        return limit(f, v, a, side)
    left = limit(f, v, a, "-")
    right = limit(f, v, a, "+")
    if left != right:
        if _has_accum(left) or _has_accum(right):
            return left if _has_accum(left) else right
        raise CasError("The limit does not exist: from the left it is %s, from the right %s"
                       % (T(left), T(right)))
    return left


def _op_limit(args, cplx):
    args = _point_form(args)
    if len(args) == 2:
        f, a = args
        v = _var(f, "limit", None)
    elif len(args) in (3, 4):
        f, given, a = args[:3]
        v = _var(f, "limit", given)
    else:
        raise CasError("Write limit(f, x, a)")
    side = None
    if len(args) == 4:
        # One-sided limits: limit(f, x, a, 1) from above (the right), limit(f, x, a, -1) from below.
        if args[3] == 1:
            side = "+"
        elif args[3] == -1:
            side = "-"
        else:
            raise CasError("Write limit(f, x, a, 1) for the limit from the right or limit(f, x, a, -1) from the left")
    if isinstance(a, Basic) and v in getattr(a, "free_symbols", ()):
        raise CasError("limit: the point can't contain %s itself" % T(v))
    value = _limit_value(f, v, a, side)
    if _has_accum(value):
        # an oscillating look can be an identity in disguise
        # (cos(1/x)^2 + sin(1/x)^2): judge the simplified function
        simpler = simplify(f)
        if simpler != f:
            value = _limit_value(simpler, v, a, side)
    if _has_accum(value):
        raise CasError("The limit does not exist (the values keep oscillating)")
    return _answer(value)


def _op_taylor(args, cplx):
    f, v, rest = _split_var(_point_form(args), "taylor")
    a = rest[0] if rest else S.Zero
    if isinstance(a, MatrixBase) or not isinstance(a, Expr) or v in a.free_symbols:
        raise CasError("taylor needs a centre that is a number, like taylor(f, x, 0, 5)")
    n = _whole(rest[1], "taylor", 0) if len(rest) > 1 else 5
    return _answer(series(f, v, a, n + 1).removeO())


def _one(args, opname):
    if len(args) != 1:
        raise CasError("%s takes one expression" % opname)
    return args[0]


def _op_factor(args, cplx):
    e = _one(args, "factor")
    if isinstance(e, Basic) and e.is_Integer and abs(e) > 1:
        parts = [
            Pow(p, k, evaluate=False) if k > 1 else Integer(p)
            for p, k in sorted(factorint(abs(e)).items())
        ]
        product = parts[0] if len(parts) == 1 else Mul(*parts, evaluate=False)
        text = T(product)
        return {"expr": "-" + text if e < 0 else text}
    if cplx:
        try:
            return _answer(factor(e, gaussian=True))
        except Exception:
            pass
    return _answer(factor(e))


def _op_expand(args, cplx):
    return _answer(expand(_one(args, "expand")))


def _denested(e):
    """Nested roots opened (sqrt(2sqrt(3) + 4) is 1 + sqrt(3)) and roots moved out of
    denominators, where that gives a simpler form."""
    best = e
    for step in (sqrtdenest, radsimp):
        try:
            candidate = simplify(step(best))
        except Exception:
            continue
        if count_ops(candidate) <= count_ops(best) and candidate != best:
            best = candidate
    return best


def _op_simplify(args, cplx):
    e = simplify(_one(args, "simplify"))
    if isinstance(e, Expr) and e.has(sympy.Pow):
        e = _denested(e)
    return _answer(e)


def _op_apart(args, cplx):
    f, v, _rest = _split_var(args, "apart")
    return _answer(apart(f, v))


_SUM_RANGE_ERROR = "sum needs bounds that are whole numbers, names or inf"


def _sum_bound(b):
    if isinstance(b, MatrixBase) or not isinstance(b, Expr):
        raise CasError(_SUM_RANGE_ERROR)
    if b.is_number and not (b.is_Integer or b in (S.Infinity, S.NegativeInfinity)):
        raise CasError(_SUM_RANGE_ERROR)
    return b


def _diverges(e):
    """An infinite value outside any unevaluated sum (whose own range may end at oo)."""
    if not isinstance(e, Basic):
        return False
    if e.has(sympy.Sum):
        e = e.replace(lambda a: isinstance(a, sympy.Sum), lambda a: S.Zero)
    return e.has(S.Infinity, S.NegativeInfinity, S.ComplexInfinity, S.NaN)


def _without_sum_branches(e):
    """A closed form that holds on part of the range, with SymPy's unevaluated
    rest dropped: the sum of x^k is 1/(1 - x) where |x| < 1 and has no value
    elsewhere, which is what if(|x| < 1, 1/(1 - x)) says."""
    def keep(pw):
        pairs = [(v, c) for v, c in pw.args if not v.has(sympy.Sum)]
        return Piecewise(*pairs) if pairs else pw
    return e.replace(lambda a: isinstance(a, Piecewise), keep)


def _numeric_sum(f, n, a, b):
    """A convergent series SymPy has no closed form for, summed by mpmath at two
    precisions; only digits on which both agree are given."""
    try:
        fn = lambdify(n, f, modules="mpmath")
        ends = [mpmath.inf if e == S.Infinity else -mpmath.inf if e == S.NegativeInfinity
                else int(e) for e in (a, b)]
        values = []
        for dps in (20, 40):
            with mpmath.workdps(dps):
                values.append(mpmath.mpc(mpmath.nsum(lambda t: mpmath.mpc(fn(t)), ends)))
    except Exception:
        raise CasError("No closed form found for this sum")
    rough, value = values
    if not (mpmath.isfinite(value.real) and mpmath.isfinite(value.imag)):
        raise CasError("No closed form found for this sum")
    size = max(abs(value), mpmath.mpf(10) ** -30)
    rel = abs(value - rough) / size
    digits = 15 if rel <= 1e-16 else int(mpmath.floor(-mpmath.log10(rel)))
    if digits < 6:
        raise CasError("No closed form found for this sum")
    if digits >= 15 and abs(value.imag) <= 1e-30 * size:
        with mpmath.workdps(40):
            exact = _identify(value.real)
        if exact is not None:
            return _answer(exact)
    return {"expr": _number_text(value, min(digits, 15)), "numeric": True}


def _term_stays(f, n):
    """True when the terms do not die away, the plainest sign of divergence."""
    m = sympy.Dummy("m", positive=True, integer=True)
    try:
        end = limit(f.subs(n, m), m, S.Infinity)
    except Exception:
        return False
    if isinstance(end, AccumBounds):
        return not (end.min == 0 and end.max == 0)
    return isinstance(end, Expr) and end.is_number and end != S.NaN and end.is_zero is False


_SUM_TERMS = 1000000


def _sum_value(f, k, a, b):
    """The sum of f for k from a to b, exact where SymPy finds it; raises
    CasError with a sentence for a divergent or unknown sum."""
    k = _var(f, "sum", k)
    if isinstance(f, MatrixBase) or not isinstance(f, Expr):
        raise CasError("sum needs an expression to add up")
    a, b = _sum_bound(a), _sum_bound(b)
    if (a.is_Integer and b.is_Integer and b - a > _SUM_TERMS
            and not f.is_rational_function(k)):
        raise CasError("sum adds at most 1000000 terms")
    # The index counts whole numbers, which lets SymPy close (-1)^k and the like.
    n = sympy.Dummy(k.name, integer=True)
    f = f.subs(k, n)
    s = sympy.Sum(f, (n, a, b))
    result = s.doit()
    if _diverges(result):
        raise CasError("This sum diverges")
    if isinstance(result, sympy.Sum) or (result.has(sympy.Sum) and not result.has(Piecewise)):
        infinite = a.is_infinite or b.is_infinite
        try:
            converges = s.is_convergent() if infinite else None
        except Exception:
            converges = None
        if converges in (S.true, S.false):  # SymPy's truth values are not True and False
            converges = bool(converges)
        elif converges is not None and not isinstance(converges, bool):
            converges = None
        if converges is False or (infinite and converges is None and _term_stays(f, n)):
            raise CasError("This sum diverges")
        if converges is True and not (f.free_symbols - {n}) and a.is_number and b.is_number:
            raise _SumNumber(_numeric_sum(f, n, a, b))
        raise CasError("No closed form found for this sum")
    if result.has(Piecewise):
        result = _without_sum_branches(result)
        if result.has(sympy.Sum):
            raise CasError("No closed form found for this sum")
    elif isinstance(result, Expr) and (result.free_symbols & (a.free_symbols | b.free_symbols)):
        if result.is_rational_function():
            # n(n + 1)/2 rather than n^2/2 + n/2
            result = factor(result)
        else:
            try:
                shorter = simplify(result)
            except Exception:
                shorter = result
            if count_ops(shorter) < count_ops(result):
                result = shorter
    return result


class _SumNumber(Exception):
    """Carries the finished answer of a series summed numerically."""

    def __init__(self, answer):
        super().__init__("numeric sum")
        self.answer = answer


def _op_sum(args, cplx):
    if len(args) != 4:
        raise CasError("Write sum(f, k, a, b)")
    try:
        return _answer(_sum_value(*args))
    except _SumNumber as done:
        return done.answer


def _op_eigenvals(args, cplx):
    if len(args) != 1 or not isinstance(args[0], MatrixBase) or not args[0].is_square:
        raise CasError("eigenvals needs a square matrix")
    values = [v for v, k in args[0].eigenvals().items() for _ in range(k)]
    if not cplx and any(v.is_real is False for v in values):
        raise CasError("Some eigenvalues are complex: turn on complex mode to see them")
    return {"expr": _bracket(_sorted(values))}


# -- solve ------------------------------------------------------------------

_OP_TEXT = {Eq: " = ", Ne: " ≠ ", Lt: " < ", Le: " ≤ ", Gt: " > ", Ge: " ≥ "}


def _set_text(s, V):
    if isinstance(s, FiniteSet):
        return " or ".join(V + " = " + T(m) for m in _sorted(s))
    if isinstance(s, Interval):
        a, b = s.start, s.end
        if a == S.NegativeInfinity:
            return V + (" < " if s.right_open else " ≤ ") + T(b)
        if b == S.Infinity:
            return V + (" > " if s.left_open else " ≥ ") + T(a)
        return (T(a) + (" < " if s.left_open else " ≤ ") + V
                + (" < " if s.right_open else " ≤ ") + T(b))
    if isinstance(s, Union):
        return " or ".join(_set_text(part, V) for part in s.args)
    if (isinstance(s, Complement) and s.args[0] in (S.Reals, S.Complexes)
            and isinstance(s.args[1], FiniteSet)):
        return " and ".join(V + " ≠ " + T(m) for m in _sorted(s.args[1]))
    raise CasError("Couldn't describe the solutions")


def _format_root(x):
    # 12 significant digits, exponent written like the calculator's (1e-7)
    text = "%.12g" % x
    if "e" in text:
        mantissa, exponent = text.split("e")
        sign = "-" if exponent.startswith("-") else "+"
        text = "%se%s%d" % (mantissa, sign, abs(int(exponent)))
    return "0" if text == "-0" else text


def _numeric_roots(f, v):
    if f.has(AppliedUndef) or f.free_symbols - {v}:
        return []  # nothing numeric to find
    kept = []
    for i in range(41):
        start = -10 + 0.5 * i
        try:
            r = complex(nsolve(f, v, start, prec=15))
        except Exception:
            continue
        if abs(r.imag) > 1e-9 or abs(r.real) > 1e6 or math.isnan(r.real):
            continue
        x = r.real
        if any(abs(x - k) <= 1e-7 * max(1.0, abs(x)) for k in kept):
            continue
        kept.append(x)
    return _merge_flat(f, v, sorted(kept))


def _merge_flat(f, v, roots):
    """Roots between which f stays zero to within rounding of its own terms
    are one (multiple) root found several times where f is flat, as
    arcsin(x) - arctan(x) near 0: keep the one where f is smallest."""
    if len(roots) < 2:
        return roots
    terms = f.args if isinstance(f, sympy.Add) else (f,)
    try:
        fns = [lambdify(v, t, modules="mpmath") for t in terms]
    except Exception:
        return roots

    def rel(x):
        try:
            with mpmath.workdps(30):
                vals = [mpmath.mpc(g(mpmath.mpf(x))) for g in fns]
                size = sum(abs(u) for u in vals)
                return float(abs(sum(vals)) / size) if size else 0.0
        except Exception:
            return math.inf

    clusters = [[roots[0]]]
    for r in roots[1:]:
        prev = clusters[-1][-1]
        if all(rel(prev + (r - prev) * k / 4) <= 1e-6 for k in (1, 2, 3)):
            clusters[-1].append(r)
        else:
            clusters.append([r])
    return [min(c, key=rel) for c in clusters]


def _periodic(sol, V):
    parts = sol.args if isinstance(sol, Union) else (sol,)
    if not all(isinstance(p, (ImageSet, FiniteSet)) for p in parts):
        return None
    if not any(isinstance(p, ImageSet) for p in parts):
        return None
    n = Symbol("n", integer=True)
    texts = []
    for part in parts:
        if isinstance(part, ImageSet):
            lam = part.lamda
            formula = _calc_form(expand(simplify(lam.expr.subs(lam.variables[0], n))))
            sign = " = "
            if not _readable(formula):
                # roots of a polynomial inside the formula are given as decimals
                formula = expand(formula.replace(
                    lambda a: isinstance(a, _UNREADABLE) and a.is_number,
                    lambda a: a.evalf(15)))
                sign = " ≈ "
            texts.append(V + sign + T(formula))
        else:
            for s in _sorted(part):
                text, approx = _value_text(s)
                texts.append(V + (" ≈ " if approx else " = ") + text)
    return {"display": ", ".join(texts), "periodic": True}


def _is_periodic(f, v):
    try:
        period = periodicity(f, v)
    except Exception:
        return False
    return period is not None and period != 0


def _one_period_guard(eq, v):
    # SymPy solves inequalities of periodic functions over one period only
    # (sin(x) > 0 gives 0 < x < pi); shown as the whole answer that would
    # be wrong, so such sets are not described.
    if _is_periodic(eq.lhs - eq.rhs, v):
        raise CasError("Couldn't describe the solutions")


def _solve_one(eq, v, cplx):
    V = T(v)
    if isinstance(eq, Ne):
        sol = solveset(Eq(eq.lhs, eq.rhs), v, S.Reals)
        if sol == S.EmptySet:
            return {"special": "all", "display": ""}
        if sol == S.Reals:
            return {"special": "none", "display": ""}
        if isinstance(sol, FiniteSet):
            return {"display": " and ".join(V + " ≠ " + T(m) for m in _sorted(sol))}
        _one_period_guard(eq, v)
        return {"display": _set_text(solveset(eq, v, S.Reals), V)}

    if not isinstance(eq, Eq):  # <, >, <=, >=
        sol = solveset(eq, v, S.Reals)
        if sol == S.EmptySet:
            return {"special": "none", "display": ""}
        if sol == S.Reals:
            return {"special": "all", "display": ""}
        _one_period_guard(eq, v)
        return {"display": _set_text(sol, V)}

    domain = S.Complexes if cplx else S.Reals
    sol = solveset(eq, v, domain)
    if sol == S.EmptySet:
        return {"special": "none", "display": "", "expr": "[]"}
    if sol == domain:
        return {"special": "all", "display": ""}
    if isinstance(sol, FiniteSet):
        return _finite_answer(sol, V)
    periodic = _periodic(sol, V)
    if periodic is not None:
        return periodic
    if isinstance(sol, (Interval, Union, Complement)):
        return {"display": _set_text(sol, V)}
    roots = _numeric_roots(eq.lhs - eq.rhs, v)
    if not roots:
        raise CasError("Couldn't solve this exactly, and found no real solution numerically")
    texts = [_format_root(r) for r in roots]
    return {
        "expr": "[" + ", ".join(texts) + "]",
        "display": ", ".join(V + " ≈ " + t for t in texts),
        "numeric": True,
    }


def _branches(equations):
    """The equations as alternatives (or) of lists of relations that must all
    hold together (and): `and` makes a system or an intersection, `or` a union."""
    if not any(isinstance(e, (And, Or)) for e in equations):
        return [list(equations)]
    formula = to_dnf(And(*equations))
    alternatives = formula.args if isinstance(formula, Or) else (formula,)
    branches = []
    for alt in alternatives:
        atoms = list(alt.args) if isinstance(alt, And) else [alt]
        for atom in atoms:
            if not isinstance(atom, (Relational, BooleanAtom)):
                raise CasError("solve needs equations or inequalities, joined by and or or")
        branches.append(atoms)
    return branches


def _relation_set(rel, v, cplx):
    """The solutions of one relation in one variable, as a set."""
    if isinstance(rel, Eq):
        return solveset(rel, v, S.Complexes if cplx else S.Reals)
    if not isinstance(rel, Ne):
        _one_period_guard(rel, v)
    return solveset(rel, v, S.Reals)


def _solve_joined(branches, v, cplx):
    """One variable, relations joined by and / or: the intersection of each
    branch's sets, and the union of the branches."""
    V = T(v)
    only_eq = all(isinstance(e, Eq) for b in branches for e in b)
    domain = S.Complexes if cplx and only_eq else S.Reals
    total = S.EmptySet
    for branch in branches:
        part = domain
        for rel in branch:
            part = Intersection(part, _relation_set(rel, v, cplx))
        total = Union(total, part)
    if total.has(ConditionSet):
        raise CasError("Couldn't solve this exactly")
    if total == S.EmptySet:
        out = {"special": "none", "display": ""}
        if only_eq:
            out["expr"] = "[]"
        return out
    if total == domain:
        return {"special": "all", "display": ""}
    if isinstance(total, FiniteSet):
        return _finite_answer(total, V)
    periodic = _periodic(total, V)
    if periodic is not None:
        return periodic
    return {"display": _set_text(total, V)}


def _finite_answer(members, V):
    values = _sorted(simplify(m) for m in members)
    shown = [_value_text(m) for m in values]
    out = {
        "expr": "[" + ", ".join(text for text, _ in shown) + "]",
        "display": ", ".join(V + (" ≈ " if approx else " = ") + text for text, approx in shown),
    }
    if any(approx for _, approx in shown):
        out["numeric"] = True
    return out


def _op_solve(args, cplx):
    equations, given = [], []
    for a in args:
        if isinstance(a, Symbol) and equations:
            given.append(a)
        else:
            equations.append(a)
    if not equations:
        raise CasError("solve needs an equation, like solve(x^2 = 4, x)")
    equations = [
        e if isinstance(e, (Relational, BooleanAtom, And, Or)) else Eq(e, 0)
        for e in equations
    ]
    branches = []
    for branch in _branches(equations):
        if any(e == S.false for e in branch):
            continue  # this alternative can't hold
        branch = [e for e in branch if e != S.true]
        if not branch:
            return {"special": "all", "display": ""}
        branches.append(branch)
    if not branches:
        return {"special": "none", "display": "", "expr": "[]"}
    symbols = set()
    for branch in branches:
        for e in branch:
            symbols |= e.free_symbols
    variables = given if given else sorted(symbols, key=lambda s: s.name)
    if not variables:
        raise CasError("There is nothing to solve for")
    if len(variables) == 1:
        if len(branches) == 1 and len(branches[0]) == 1:
            return _solve_one(branches[0][0], variables[0], cplx)
        if symbols <= set(variables):
            return _solve_joined(branches, variables[0], cplx)

    solutions = []
    for branch in branches:
        if any(not isinstance(e, Eq) for e in branch):
            raise CasError("Systems of inequalities are not supported yet")
        for found in solve(branch, variables, dict=True):
            if found not in solutions:
                solutions.append(found)
    if not cplx:
        solutions = [s for s in solutions if not any(val.is_real is False for val in s.values())]
    if not solutions:
        return {"special": "none", "display": ""}
    if any(not s for s in solutions):
        # every equation of one alternative holds whatever the values
        return {"special": "all", "display": ""}
    numeric = False
    texts = []
    for s in solutions:
        items = []
        for v in variables:
            if v not in s:
                continue
            text, approximate = _value_text(s[v])
            numeric = numeric or approximate
            items.append(T(v) + (" ≈ " if approximate else " = ") + text)
        texts.append(", ".join(items))
    out = {"display": " or ".join(texts)}
    if numeric:
        out["numeric"] = True
    return out


# -- integral steps -----------------------------------------------------------

_STEP_BUDGET = 200
_ALONE_U_RE = re.compile(r"(?<![A-Za-z0-9_])_u(?![A-Za-z0-9_])")


def _rule_fields(rule):
    names = getattr(rule, "__dataclass_fields__", None)
    if names is None:  # older rule classes were named tuples
        names = getattr(rule, "_fields", ())
    return [(name, getattr(rule, name)) for name in names]


def _has_dont_know(value):
    if isinstance(value, DontKnowRule):
        return True
    if isinstance(value, Rule):
        return any(_has_dont_know(v) for _, v in _rule_fields(value))
    if isinstance(value, (list, tuple)):
        return any(_has_dont_know(v) for v in value)
    return False


def _rule_tree(rule, budget):
    budget[0] += 1
    if budget[0] > _STEP_BUDGET:
        raise CasError("These steps are too long to show")
    node = {"rule": type(rule).__name__, "integrand": T(rule.integrand)}
    try:
        node["result"] = T(rule.eval())
    except Exception:
        pass
    parts = []
    for name, value in _rule_fields(rule):
        if name in ("integrand", "variable"):
            continue
        if isinstance(value, Rule):
            parts.append(_rule_tree(value, budget))
        elif isinstance(value, list) and value and all(isinstance(m, Rule) for m in value):
            parts.extend(_rule_tree(m, budget) for m in value)
        elif isinstance(value, Basic):
            node[name] = T(value)
        elif isinstance(value, (int, str)) and not isinstance(value, bool):
            node[name] = str(value)
    if parts:
        node["parts"] = parts
    return node


def _op_integral_steps(args, cplx):
    f, v, rest = _split_var(args, "integrate")
    rule = integral_steps(f, v)
    if _has_dont_know(rule):
        raise CasError("No step-by-step method found for this integral")
    tree = _rule_tree(rule, [0])
    steps = json.loads(_ALONE_U_RE.sub("u", json.dumps(tree, ensure_ascii=False)))
    out = {"steps": steps, "var": T(v)}
    if len(rest) == 2:
        out["bounds"] = [T(rest[0]), T(rest[1])]
    return out


_OPS = {
    "diff": _op_diff,
    "integrate": _op_integrate,
    "limit": _op_limit,
    "taylor": _op_taylor,
    "factor": _op_factor,
    "expand": _op_expand,
    "simplify": _op_simplify,
    "apart": _op_apart,
    "solve": _op_solve,
    "eigenvals": _op_eigenvals,
    "sum": _op_sum,
    "integral_steps": _op_integral_steps,
}


# ---------------------------------------------------------------------------
# Entry points

# A request the host formed wrongly (not something a user typed).
class _RequestError(Exception):
    pass


_REQUEST_ERROR = "Symbolic engine error: the request couldn't be read: "


def answer(op, sources, cplx):
    """The answer dictionary (a SymbolicAnswer) for one request."""
    try:
        if not isinstance(op, str) or op not in _OPS:
            raise _RequestError("unknown operation")
        if not isinstance(sources, list) or not all(isinstance(s, str) for s in sources):
            raise _RequestError("sources must be a list of texts")
        real = not cplx
        args = [_evaluate(s, real) for s in sources]
        out = _OPS[op](args, bool(cplx))
        out["ok"] = True
        return out
    except CasError as exc:
        return {"ok": False, "error": str(exc)}
    except NotImplementedError:
        return {"ok": False, "error": "The symbolic engine can't do this one yet"}
    except _RequestError as exc:
        return {"ok": False, "error": _REQUEST_ERROR + str(exc)}
    except Exception as exc:
        return {"ok": False, "error": failure_message(exc)}


def run(op, sources_json, cplx):
    """Entry point of the worker: JSON text of the sources in, JSON text out."""
    try:
        sources = json.loads(sources_json)
    except Exception:
        result = {"ok": False, "error": _REQUEST_ERROR + "the sources are not JSON"}
    else:
        result = answer(op, sources, bool(cplx))
    return json.dumps(result, ensure_ascii=False)


def handle(request):
    """The answer message for one request message {id, op, sources, complex}."""
    if not isinstance(request, dict):
        return {"type": "answer", "id": None, "answer": {
            "ok": False, "error": _REQUEST_ERROR + "a request must be an object"}}
    # only a real true turns complex mode on (a text "false" must not)
    cplx = request.get("complex") is True
    return {
        "type": "answer",
        "id": request.get("id"),
        "answer": answer(request.get("op"), request.get("sources"), cplx),
    }
