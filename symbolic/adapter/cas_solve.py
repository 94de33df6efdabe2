"""Solving equations, inequalities and systems, with periodic families and
numeric roots where no closed form is found."""

import math

import mpmath
import sympy
from sympy import (
    And, Complement, ConditionSet, Eq, expand, FiniteSet, Ge, Gt, ImageSet, Intersection,
    Interval, lambdify, Le, Lt, Ne, nsolve, Or, periodicity, S, simplify, solve, solveset,
    Symbol, to_dnf, Union,
)
from sympy.core.function import AppliedUndef
from sympy.core.relational import Relational
from sympy.logic.boolalg import BooleanAtom

try:
    from .cas_forms import (
        _calc_form, _format_root, _readable, _sorted, _UNREADABLE, _value_text, CasError,
        T,
    )
except ImportError:  # loaded as top-level modules (worker, serve.py)
    from cas_forms import (
        _calc_form, _format_root, _readable, _sorted, _UNREADABLE, _value_text, CasError,
        T,
    )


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
    answer = _set_answer(sol, domain, V, listed=True)
    if answer is not None:
        return answer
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
    answer = _set_answer(total, domain, V, listed=only_eq)
    return answer if answer is not None else {"display": _set_text(total, V)}


def _set_answer(sol, domain, V, listed):
    """The answer for a solution set that is empty, the whole domain, finite or
    periodic; None for any other. `listed`: an empty answer also gives an empty list."""
    if sol == S.EmptySet:
        out = {"special": "none", "display": ""}
        if listed:
            out["expr"] = "[]"
        return out
    if sol == domain:
        return {"special": "all", "display": ""}
    if isinstance(sol, FiniteSet):
        return _finite_answer(sol, V)
    return _periodic(sol, V)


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
