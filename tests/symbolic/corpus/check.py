"""Runs the symbolic problem corpus through the adapter and checks every answer
with an independent numeric oracle (mpmath).

    python3 tests/symbolic/corpus/check.py [--cas PATH] [--timeout S] [--only TEXT]

Each line of problems.tsv is: operation, arguments (SymPy syntax, separated by
" ; "), what is expected where numbers alone can't tell (see below), source.
The arguments are written as the calculator's translator writes them and sent
to ``cas.answer``; the answer text is read back as calculator text and checked:

- diff: against mpmath's numeric derivative of the function at random points;
- integrate (indefinite): the numeric derivative of the answer against the
  integrand at random points;
- integrate (definite): against mpmath.quad;
- limit: against the function evaluated ever closer to the point;
- taylor: against mpmath.taylor's coefficients;
- solve: each solution substituted back; the expected count of real
  solutions (``n=2``), ``none``, ``all``, ``periodic`` or ``set`` (an
  inequality, checked by sampling) from the third column;
- simplify, factor, expand, apart: the same value as the input at random points;
- sum: a series against mpmath.nsum (a series in x at points inside its
  interval), a sum up to n against the terms added up for n = 1..8.

An expected column of ``error`` or ``diverges`` means that the right answer is
a clear failure message (with "diverges", a message that says so, or the
answer inf or -inf).

--cas points at another copy of cas.py (with safe_eval.py beside it) to measure
an older adapter.  Each problem runs in a worker process that is replaced when
it takes longer than the timeout.
"""

import argparse
import importlib.util
import multiprocessing as mp_proc
import os
import random
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))

import mpmath  # noqa: E402
import sympy  # noqa: E402
from sympy import (  # noqa: E402
    Abs, E, I, Rational, Symbol, oo, pi, sympify, lambdify, Eq, Ne, Lt, Le, Gt, Ge,
)
from sympy.parsing.sympy_parser import (  # noqa: E402
    convert_xor, implicit_multiplication_application, parse_expr, standard_transformations,
)

# ---------------------------------------------------------------------------
# Problems as the translator writes them

_REL_NAMES = {Eq: "Eq", Ne: "Ne", Lt: "Lt", Le: "Le", Gt: "Gt", Ge: "Ge"}


def to_source(e):
    """A SymPy expression in the translator's source form."""
    if isinstance(e, Symbol):
        return 'Sym("%s")' % e.name
    if e is sympy.S.Infinity:
        return "oo"
    if e is sympy.S.NegativeInfinity:
        return "(-oo)"
    if e is sympy.S.Pi:
        return "pi"
    if e is sympy.S.Exp1:
        return "E"
    if e is sympy.S.ImaginaryUnit:
        return "I"
    if e.is_Integer:
        return "Integer(%d)" % e if e >= 0 else "(-Integer(%d))" % -e
    if e.is_Rational:
        return "(%s / %s)" % (to_source(sympy.Integer(e.p)), to_source(sympy.Integer(e.q)))
    if e.is_Float:
        return "Rational('%s')" % repr(float(e))
    if e.is_Add:
        return "(" + " + ".join(to_source(a) for a in e.args) + ")"
    if e.is_Mul:
        return "(" + " * ".join(to_source(a) for a in e.args) + ")"
    if e.is_Pow:
        return "(%s ** %s)" % (to_source(e.base), to_source(e.exp))
    if isinstance(e, sympy.exp):
        return "(E ** %s)" % to_source(e.args[0])
    for cls, name in _REL_NAMES.items():
        if type(e) is cls or (cls is Eq and isinstance(e, sympy.Equality)):
            return "%s(%s, %s)" % (name, to_source(e.lhs), to_source(e.rhs))
    if isinstance(e, sympy.StrictLessThan):
        return "Lt(%s, %s)" % (to_source(e.lhs), to_source(e.rhs))
    if isinstance(e, sympy.StrictGreaterThan):
        return "Gt(%s, %s)" % (to_source(e.lhs), to_source(e.rhs))
    if isinstance(e, sympy.LessThan):
        return "Le(%s, %s)" % (to_source(e.lhs), to_source(e.rhs))
    if isinstance(e, sympy.GreaterThan):
        return "Ge(%s, %s)" % (to_source(e.lhs), to_source(e.rhs))
    if isinstance(e, sympy.Unequality):
        return "Ne(%s, %s)" % (to_source(e.lhs), to_source(e.rhs))
    if isinstance(e, (sympy.And, sympy.Or)):
        return "%s(%s)" % (type(e).__name__, ", ".join(to_source(a) for a in e.args))
    if isinstance(e, (sympy.Min, sympy.Max, sympy.Function)):
        return "%s(%s)" % (type(e).__name__, ", ".join(to_source(a) for a in e.args))
    raise ValueError("no source form for %r" % (e,))


def read_problem_arg(text, evaluate=False):
    return parse_expr(text.strip(), local_dict=_PROBLEM_NAMES, evaluate=evaluate)


_X = Symbol("x", real=True)
_PROBLEM_NAMES = {n: Symbol(n, real=True) for n in ("x", "y", "z", "t", "k", "n", "h")}
_PROBLEM_NAMES.update(E=E, I=I, oo=oo, pi=pi)


def load(path):
    problems = []
    with open(path, encoding="utf-8") as fh:
        for number, line in enumerate(fh, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 4:
                raise SystemExit("%s:%d: expected 4 tab-separated columns" % (path, number))
            op, args, expect, source = cols
            problems.append({"line": number, "op": op.strip(),
                             "args": [a.strip() for a in args.split(" ; ")],
                             "expect": expect.strip(), "source": source.strip()})
    return problems


# ---------------------------------------------------------------------------
# Reading answers back as calculator text

_CALC_NAMES = {
    "ln": sympy.log, "arcsin": sympy.asin, "arccos": sympy.acos, "arctan": sympy.atan,
    "abs": Abs, "ceil": sympy.ceiling, "nCr": sympy.binomial, "conj": sympy.conjugate,
    "min": sympy.Min, "max": sympy.Max, "mod": sympy.Mod, "e": E, "i": I, "inf": oo,
    "log": lambda a, b=10: sympy.log(a, b), "cbrt": sympy.cbrt,
    "arcsinh": sympy.asinh, "arccosh": sympy.acosh, "arctanh": sympy.atanh,
    "arcsec": sympy.asec, "arccsc": sympy.acsc, "arccot": sympy.acot,
}
_TRANSFORMS = standard_transformations + (implicit_multiplication_application, convert_xor)


def read_calc(text, names=("x", "y", "n", "k")):
    local = dict(_CALC_NAMES)
    local.update({n: Symbol(n, real=True) for n in names})
    local["_if"] = _calc_if
    text = re.sub(r"\bif\(", "_if(", text.replace("−", "-"))
    return parse_expr(text, local_dict=local, transformations=_TRANSFORMS)


def _calc_if(*args):
    """The calculator's if(condition, value, ..., otherwise)."""
    pairs = [(args[i + 1], args[i]) for i in range(0, len(args) - 1, 2)]
    if len(args) % 2:
        pairs.append((args[-1], True))
    return sympy.Piecewise(*pairs)


# ---------------------------------------------------------------------------
# Oracles

mpmath.mp.dps = 40


def numeric(e, v):
    f = lambdify(v, e, modules=["mpmath"])
    def g(t):
        r = f(mpmath.mpf(t) if not isinstance(t, mpmath.mpf) else t)
        return mpmath.mpc(r)
    return g


def close(a, b, rel=1e-8, absolute=1e-10):
    return abs(a - b) <= max(absolute, rel * max(abs(a), abs(b)))


def finite(z):
    return mpmath.isfinite(z.real) and mpmath.isfinite(z.imag)


def sample_points(lo, hi, count, rng):
    return [mpmath.mpf(lo + (hi - lo) * rng.random()) for _ in range(count)]


class Wrong(Exception):
    pass


def check_same_function(given, got, v, rng, what):
    """given and got agree at points where given is real and finite."""
    f, g = numeric(given, v), numeric(got, v)
    checked = 0
    for t in sample_points(-3, 3, 40, rng):
        try:
            a = f(t)
        except Exception:
            continue
        if not finite(a) or abs(a.imag) > 1e-20:
            continue
        try:
            b = g(t)
        except Exception as exc:
            raise Wrong("%s can't be evaluated at %s: %s" % (what, mpmath.nstr(t, 6), exc))
        if not close(a, b, 1e-8, 1e-9):
            raise Wrong("%s at x = %s: expected %s, got %s"
                        % (what, mpmath.nstr(t, 8), mpmath.nstr(a, 12), mpmath.nstr(b, 12)))
        checked += 1
        if checked >= 6:
            return
    if checked == 0:
        raise Wrong("no point to compare at")


def expr_of(answer, names=("x", "y", "n", "k")):
    text = answer.get("expr")
    if text is None:
        raise Wrong("no expression in the answer")
    return read_calc(text, names)


def value_of(answer):
    """The number an answer stands for (its exact form, else its decimal)."""
    e = expr_of(answer)
    try:
        return mpmath.mpc(complex(sympy.N(e, 30)))
    except Exception:
        if "approx" in answer:
            return mpmath.mpc(complex(read_calc(answer["approx"])))
        raise Wrong("the answer %s is not a number" % answer.get("expr"))


def oracle_diff(args, answer, rng):
    f = args[0]
    v = args[1] if len(args) > 1 and isinstance(args[1], Symbol) else sorted(f.free_symbols, key=str)[0]
    n = int(args[2]) if len(args) > 2 else 1
    got = expr_of(answer)
    fn, gn = numeric(f, v), numeric(got, _X)
    checked = 0
    for t in sample_points(0.15, 2.5, 30, rng):
        try:
            a = mpmath.diff(lambda s: fn(s), t, n)
        except Exception:
            continue
        if not finite(a) or abs(a.imag) > 1e-15:
            continue
        b = gn(t)
        if not close(a, b, 1e-7, 1e-9):
            raise Wrong("at x = %s: numeric %s, answer %s" % (mpmath.nstr(t, 8), mpmath.nstr(a, 12), mpmath.nstr(b, 12)))
        checked += 1
        if checked >= 5:
            return
    if not checked:
        raise Wrong("no point to compare at")


def oracle_antiderivative(args, answer, rng):
    f = args[0]
    v = args[1] if len(args) > 1 else sorted(f.free_symbols, key=str)[0]
    got = expr_of(answer)
    fn, gn = numeric(f, v), numeric(got, _X)
    checked = 0
    for t in sample_points(-2.5, 2.5, 60, rng):
        try:
            a = fn(t)
            if not finite(a) or abs(a.imag) > 1e-20:
                continue
            # the slope of the answer on a small interval inside the domain
            b = mpmath.diff(lambda s: gn(s), t)
        except Exception:
            continue
        if not finite(b):
            continue
        if not close(a, b, 1e-7, 1e-9):
            raise Wrong("derivative of the answer at x = %s is %s, integrand %s"
                        % (mpmath.nstr(t, 8), mpmath.nstr(b, 12), mpmath.nstr(a, 12)))
        checked += 1
        if checked >= 5:
            return
    if not checked:
        raise Wrong("no point to compare at")


def oracle_definite(args, answer, rng):
    f, v, a, b = args[0], args[1], args[2], args[3]
    fn = numeric(f, v)
    lo = mpmath.mpf(sympy.N(a, 40)) if a.is_finite else (mpmath.inf if a == oo else -mpmath.inf)
    hi = mpmath.mpf(sympy.N(b, 40)) if b.is_finite else (mpmath.inf if b == oo else -mpmath.inf)
    with mpmath.workdps(30):
        # many short pieces, so that a kink inside (|x^2 - 3x|) costs little
        if lo == -mpmath.inf and hi == mpmath.inf:
            pts = [lo, -1, 0, 1, hi]
        elif hi == mpmath.inf:
            pts = [lo + k for k in range(4)] + [hi]
        elif lo == -mpmath.inf:
            pts = [lo] + [hi - k for k in range(3, -1, -1)]
        else:
            pts = [lo + (hi - lo) * k / 48 for k in range(49)]
        want, err = mpmath.quad(lambda s: fn(s).real, pts, error=True, maxdegree=8)
    got = value_of(answer)
    tol = max(1e-9 * abs(want), 1e-10, 10 * err)
    if abs(got - want) > tol:
        raise Wrong("quadrature %s, answer %s" % (mpmath.nstr(want, 15), mpmath.nstr(got, 15)))


def oracle_limit(args, answer, rng):
    if len(args) == 3:
        f, v, a = args
    else:
        f, a = args
        v = sorted(f.free_symbols, key=str)[0]
    fn = numeric(f, v)
    text = answer.get("expr", "")
    with mpmath.workdps(80):
        if a == oo or a == -oo:
            sgn = 1 if a == oo else -1
            pts = [sgn * mpmath.mpf(10) ** k for k in (12, 18, 24)]
        else:
            c = mpmath.mpf(sympy.N(a, 80))
            pts = [c + s * mpmath.mpf(10) ** -k for k in (14, 20, 26) for s in (1, -1)]
        vals = [fn(p) for p in pts]
        if text in ("inf", "-inf"):
            sign = 1 if text == "inf" else -1
            if not all(mpmath.re(u) * sign > 1e5 for u in vals[-2:]):
                raise Wrong("values near the point: %s" % [mpmath.nstr(u, 8) for u in vals])
            return
        got = value_of(answer)
        last = vals[-2:] if len(vals) > 3 else vals[-1:]
        for u in last:
            if not close(u, got, 1e-6, 1e-8):
                raise Wrong("values near the point: %s, answer %s"
                            % ([mpmath.nstr(w, 10) for w in vals], mpmath.nstr(got, 12)))


def oracle_taylor(args, answer, rng):
    f, v = args[0], args[1]
    a = args[2] if len(args) > 2 else sympy.S.Zero
    n = int(args[3]) if len(args) > 3 else 5
    fn = numeric(f, v)
    got = sympy.expand(expr_of(answer))
    with mpmath.workdps(50):
        c = mpmath.mpf(sympy.N(a, 50))
        coeffs = mpmath.taylor(lambda s: fn(s), c, n)
        gn = numeric(got, _X)
        for t in (mpmath.mpf("0.3"), mpmath.mpf("-0.45"), mpmath.mpf("0.7")):
            want = mpmath.polyval(coeffs[::-1], t)
            have = gn(c + t)
            if not close(want, have, 1e-9, 1e-10):
                raise Wrong("at %s from the centre: series %s, answer %s"
                            % (t, mpmath.nstr(want, 12), mpmath.nstr(have, 12)))


def residual_ok(eqs, values):
    for eq in eqs:
        lhs, rhs = (eq.lhs, eq.rhs) if hasattr(eq, "lhs") else (eq, sympy.S.Zero)
        d = sympy.N((lhs - rhs).subs(values), 30)
        scale = 1 + abs(sympy.N(lhs.subs(values), 30))
        if not d.is_number or abs(complex(d)) > 1e-9 * complex(scale).real:
            # 12-digit numeric roots: allow for the slope there
            return False
    return True


_OPS_RE = re.compile(r"\s(<|≤|>|≥|=|≠)\s")
_CMP = {"<": lambda a, b: a < b, "≤": lambda a, b: a <= b, ">": lambda a, b: a > b,
        "≥": lambda a, b: a >= b, "=": lambda a, b: abs(a - b) < 1e-12, "≠": lambda a, b: abs(a - b) > 1e-12}


def display_predicate(display, V):
    """The solution set text as a test on numbers."""
    ors = []
    for part in display.split(" or "):
        ands = []
        for atom in part.split(" and "):
            tokens = _OPS_RE.split(atom)
            sides = [None if t.strip() == V else float(sympy.N(read_calc(t))) for t in tokens[0::2]]
            ops = tokens[1::2]
            ands.append((sides, ops))
        ors.append(ands)

    def test(x):
        def atom_ok(sides, ops):
            vals = [x if s is None else s for s in sides]
            return all(_CMP[o](vals[i], vals[i + 1]) for i, o in enumerate(ops))
        return any(all(atom_ok(s, o) for s, o in ands) for ands in ors)
    return test


def oracle_solve(args, answer, rng, expect):
    eqs = [a for a in args if not isinstance(a, Symbol)]
    expr_text = answer.get("expr")
    special = answer.get("special")
    if expect in ("none", "all"):
        if special != expect:
            raise Wrong("expected %s solutions, got %s" % (expect, answer))
        return
    if special:
        raise Wrong("answered %s, expected %s" % (special, expect))
    display = answer.get("display", "")
    if expect == "set":
        rel = eqs[0]
        for t in [rng.uniform(-9, 9) for _ in range(300)]:
            truth = bool(rel.subs(_X, t)) if not isinstance(rel, (sympy.And, sympy.Or)) else bool(rel.subs(_X, t))
            if display_predicate(display, "x")(t) != truth:
                raise Wrong("at x = %.6g the answer %r disagrees with the relation" % (t, display))
        return
    if expect == "periodic":
        if not answer.get("periodic"):
            raise Wrong("expected a periodic family, got %s" % answer)
        for part in display.split(", "):
            name, formula = re.split(r" [=≈] ", part, maxsplit=1)
            e = read_calc(formula)
            for n in (-1, 0, 1, 2):
                if not residual_ok(eqs, {_X: e.subs(Symbol("n", real=True), n)}):
                    raise Wrong("%s with n = %d does not solve it" % (part, n))
        return
    if expect.startswith("n="):
        want = int(expect[2:])
        variables = sorted(set().union(*(e.free_symbols for e in eqs)), key=str)
        if len(variables) == 1 and expr_text is not None:
            roots = read_calc(expr_text)
            roots = list(roots) if isinstance(roots, (list, tuple)) else [roots]
            solutions = [{variables[0]: r} for r in roots]
        else:
            solutions = []
            for part in display.split(" or "):
                values = {}
                for item in part.split(", "):
                    name, val = re.split(r" [=≈] ", item, maxsplit=1)
                    values[Symbol(name, real=True)] = read_calc(val)
                solutions.append(values)
        if len(solutions) != want:
            raise Wrong("expected %d solutions, got %d: %s" % (want, len(solutions), display))
        for s in solutions:
            slack = 1e-9 if not answer.get("numeric") else 1e-6
            for eq in eqs:
                for clause in (eq.args if isinstance(eq, sympy.Or) else [eq]):
                    pass
            if not solves(eqs, s, slack):
                raise Wrong("%s does not solve it" % s)
        return
    raise Wrong("no expectation given for solve")


def solves(eqs, values, slack):
    def one(eq):
        if isinstance(eq, sympy.Or):
            return any(one(a) for a in eq.args)
        if isinstance(eq, sympy.And):
            return all(one(a) for a in eq.args)
        lhs, rhs = (eq.lhs, eq.rhs) if isinstance(eq, sympy.Equality) else (eq, sympy.S.Zero)
        d = complex(sympy.N((lhs - rhs).subs(values), 30))
        scale = 1 + abs(complex(sympy.N(lhs.subs(values), 30)))
        return abs(d) <= slack * scale
    return all(one(e) for e in eqs)


def oracle_same(args, answer, rng):
    f = args[0]
    v = sorted(f.free_symbols, key=str)[0] if f.free_symbols else _X
    check_same_function(f, expr_of(answer), v, rng, "the answer")


def oracle_sum(args, answer, rng):
    """Series against mpmath.nsum; sums up to n against the sums added term by
    term for n = 1..8; a series in x at points inside its interval."""
    f, k, a, b = args
    others = sorted(f.free_symbols - {k}, key=str)
    bound_names = sorted((a.free_symbols | b.free_symbols), key=str)
    got = expr_of(answer)
    if bound_names:
        n = bound_names[0]
        for m in range(1, 9):
            lo, hi = int(a.subs(n, m)), int(b.subs(n, m))
            want = sum((mpmath.mpf(sympy.N(f.subs(k, j), 40)) for j in range(lo, hi + 1)), mpmath.mpf(0))
            have = mpmath.mpc(complex(sympy.N(got.subs(Symbol(n.name, real=True), m), 30)))
            if not close(want, have, 1e-9, 1e-12):
                raise Wrong("at %s = %d: added up %s, answer %s" % (n, m, mpmath.nstr(want, 12), mpmath.nstr(have, 12)))
        return
    ends = [mpmath.inf if e == oo else -mpmath.inf if e == -oo else int(e) for e in (a, b)]
    points = [{}] if not others else [{others[0]: t} for t in (Rational(-7, 10), Rational(-3, 10), Rational(1, 5), Rational(3, 5))]
    for at in points:
        term = lambdify(k, f.subs(at), modules="mpmath")
        with mpmath.workdps(30):
            want = mpmath.nsum(lambda j: term(j), ends)
        have = got.subs({Symbol(s.name, real=True): v for s, v in at.items()})
        if isinstance(have, sympy.Piecewise):
            have = have.subs({}).doit()
        have = mpmath.mpc(complex(sympy.N(have, 30))) if not at else mpmath.mpc(complex(sympy.N(have, 30)))
        if not close(want, have, 1e-9, 1e-12):
            raise Wrong("%s: nsum %s, answer %s" % (at or "series", mpmath.nstr(want, 15), mpmath.nstr(have, 15)))


def judge(problem, answer, rng):
    """'right', or raises Wrong."""
    op, expect = problem["op"], problem["expect"]
    args = [read_problem_arg(a, True) for a in problem["args"]]
    if expect == "diverges" and answer.get("expr") in ("inf", "-inf"):
        return  # diverging to an infinity is a fine way to say so
    if expect in ("error", "diverges"):
        if answer.get("ok"):
            raise Wrong("expected a failure message, got %s" % answer)
        if expect == "diverges" and "diverge" not in answer["error"]:
            raise Wrong("expected to be told it diverges, got %r" % answer["error"])
        return
    if op == "diff":
        oracle_diff(args, answer, rng)
    elif op == "integrate" and len(args) >= 4:
        oracle_definite(args, answer, rng)
    elif op == "integrate":
        oracle_antiderivative(args, answer, rng)
    elif op == "limit":
        oracle_limit(args, answer, rng)
    elif op == "taylor":
        oracle_taylor(args, answer, rng)
    elif op == "solve":
        oracle_solve(args, answer, rng, expect)
    elif op in ("simplify", "factor", "expand", "apart"):
        oracle_same(args, answer, rng)
    elif op == "sum":
        oracle_sum(args, answer, rng)
    else:
        raise Wrong("no oracle for %s" % op)


# ---------------------------------------------------------------------------
# Running

def _load_cas(path):
    folder = os.path.dirname(os.path.abspath(path))
    sys.path.insert(0, folder)
    spec = importlib.util.spec_from_file_location("cas_under_test", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def _worker(cas_path, inbox, outbox):
    cas = _load_cas(cas_path)
    while True:
        problem = inbox.get()
        if problem is None:
            return
        try:
            sources = [to_source(read_problem_arg(a)) for a in problem["args"]]
            answer = cas.answer(problem["op"], sources, False)
        except Exception as exc:  # a problem this script can't send
            answer = {"ok": False, "error": "check.py: %s: %s" % (type(exc).__name__, exc)}
        outbox.put(answer)


class Runner:
    def __init__(self, cas_path, timeout):
        self.cas_path, self.timeout = cas_path, timeout
        self.proc = None

    def start(self):
        ctx = mp_proc.get_context("fork")
        self.inbox, self.outbox = ctx.Queue(), ctx.Queue()
        self.proc = ctx.Process(target=_worker, args=(self.cas_path, self.inbox, self.outbox), daemon=True)
        self.proc.start()

    def ask(self, problem):
        if self.proc is None or not self.proc.is_alive():
            self.start()
        self.inbox.put(problem)
        try:
            return self.outbox.get(timeout=self.timeout)
        except Exception:
            self.proc.kill()
            self.proc.join()
            self.proc = None
            return None

    def stop(self):
        if self.proc is not None:
            self.inbox.put(None)
            self.proc.join(5)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cas", default=os.path.join(ROOT, "symbolic", "adapter", "cas.py"))
    parser.add_argument("--problems", default=os.path.join(HERE, "problems.tsv"))
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--only", help="run only problems whose arguments contain this text")
    parser.add_argument("--verbose", action="store_true", help="print every answer")
    opts = parser.parse_args()

    problems = load(opts.problems)
    if opts.only:
        problems = [p for p in problems if opts.only in " ; ".join(p["args"])]
    runner = Runner(opts.cas, opts.timeout)
    counts = {"right": 0, "wrong": 0, "error": 0, "timeout": 0}
    listed = []
    started = time.time()
    for p in problems:
        rng = random.Random(p["line"])
        t0 = time.time()
        answer = runner.ask(p)
        took = time.time() - t0
        label = "%s(%s)" % (p["op"], " ; ".join(p["args"]))
        if answer is None:
            verdict, why = "timeout", "no answer in %g s" % opts.timeout
        elif not answer.get("ok") and p["expect"] not in ("error", "diverges"):
            verdict, why = "error", answer.get("error")
        else:
            try:
                judge(p, answer, rng)
                verdict, why = "right", ""
            except Wrong as exc:
                verdict, why = "wrong", str(exc)
            except Exception as exc:
                verdict, why = "wrong", "answer not readable (%s: %s): %s" % (type(exc).__name__, exc, answer)
        counts[verdict] += 1
        if verdict != "right":
            listed.append((verdict, p, why))
        if opts.verbose:
            print("%-7s %5.1fs line %d %s -> %s" % (verdict, took, p["line"], label, answer), flush=True)
    runner.stop()
    for verdict, p, why in listed:
        print("%-7s line %d  %s(%s)  [%s]\n        %s"
              % (verdict, p["line"], p["op"], " ; ".join(p["args"]), p["source"], why))
    print("\nproblems %d: right %d, wrong %d, error %d, timeout %d  (%.0f s)"
          % (len(problems), counts["right"], counts["wrong"], counts["error"], counts["timeout"],
             time.time() - started))
    return 1 if counts["wrong"] else 0


if __name__ == "__main__":
    sys.exit(main())
