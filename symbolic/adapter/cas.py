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
sys.path, as the top-level module ``cas`` (it needs the modules listed in
``modules.json`` beside it).  In the worker: put those files in one folder of
the interpreter's file system, add that folder to sys.path, ``import cas``,
post READY, then call ``cas.run(op, json_text_of_sources, complex_flag)`` for
each request.

The operations live in ``cas_calculus`` and ``cas_solve``, the reading of the
source texts in ``cas_read`` and the printing of answers in ``cas_forms``.
"""

import json
import re

from sympy import Basic
from sympy.integrals.manualintegrate import DontKnowRule, integral_steps, Rule

try:
    from .cas_forms import _split_var, CasError, T
    from .cas_calculus import (
        _op_apart, _op_diff, _op_eigenvals, _op_expand, _op_factor, _op_integrate,
        _op_limit, _op_simplify, _op_sum, _op_taylor,
    )
    from .cas_read import _evaluate
    from .cas_solve import _op_solve
    from .safe_eval import failure_message
except ImportError:  # loaded as top-level modules (worker, serve.py)
    from cas_forms import _split_var, CasError, T
    from cas_calculus import (
        _op_apart, _op_diff, _op_eigenvals, _op_expand, _op_factor, _op_integrate,
        _op_limit, _op_simplify, _op_sum, _op_taylor,
    )
    from cas_read import _evaluate
    from cas_solve import _op_solve
    from safe_eval import failure_message


READY = {"type": "ready"}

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
