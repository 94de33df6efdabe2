"""Reading the translated source texts: the real and complex namespaces and the
safe evaluator that turns a text into a SymPy object."""

import math
import re

import sympy
from sympy import (
    Basic, Eq, factor, floor, Ge, Gt, Integer, Le, Lt, Mul, Ne, Pow, Rational, real_root,
    S, Symbol, sympify,
)
from sympy.core.function import FunctionClass, UndefinedFunction
from sympy.matrices import MatrixBase

try:
    from .cas_forms import CasError
    from .cas_calculus import _sum_value, _SumNumber
    from .safe_eval import allow_result_digits, SafeEvaluator, SourceError
except ImportError:  # loaded as top-level modules (worker, serve.py)
    from cas_forms import CasError
    from cas_calculus import _sum_value, _SumNumber
    from safe_eval import allow_result_digits, SafeEvaluator, SourceError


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
