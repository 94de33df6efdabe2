"""The calculus and algebra operations: derivatives, integrals (exact, then
numeric), limits, series, factoring, expansion, simplification, sums and
eigenvalues."""


import mpmath
import sympy
from sympy import (
    AccumBounds, apart, Basic, count_ops, diff, Eq, expand, Expr, factor, factorint,
    Integer, Integral, integrate, lambdify, limit, log, Mul, Piecewise, Pow, radsimp,
    Rational, S, series, simplify, sqrt, sqrtdenest, Symbol,
)
from sympy.matrices import MatrixBase

try:
    from .cas_forms import (
        _answer, _approx, _bracket, _calc_form, _format_root, _readable, _sorted,
        _split_var, _var, _whole, CasError, T,
    )
except ImportError:  # loaded as top-level modules (worker, serve.py)
    from cas_forms import (
        _answer, _approx, _bracket, _calc_form, _format_root, _readable, _sorted,
        _split_var, _var, _whole, CasError, T,
    )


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
