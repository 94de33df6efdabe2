#!/usr/bin/env python3
"""Hostile-input campaign against the built `vellumo` command line.

Every case feeds generated input that once crashed, hung or exhausted the
program (huge flat sums, deep nesting, long chains of definitions, large
files, views far from the origin or not numbers at all, boards at the ends of
the number range, malformed JSON) and must end with a value or a clear error.

Budgets, per case:
  time    10 s wall clock (the symbolic case 30 s: it starts Python and SymPy)
  memory  2 GiB of address space (ulimit -v, RLIMIT_AS)
A case passes when the process exits by itself within its budget with the
expected code (0 for a value, 1 for a refusal with a message on stderr, never
a signal) and, where a text is named, its output or error holds that text.

Usage: tests/hostile/run.py [path/to/vellumo]   (default build/native/vellumo)
Prints a table (case, result, exit, time, peak memory) and exits 1 on any
violation.
"""
import json
import os
import resource
import sys
import tempfile
import time

TIME_BUDGET = 10.0
SYMBOLIC_TIME_BUDGET = 30.0
MEMORY_BUDGET = 2 * 1024 ** 3


def rep(piece, n, sep):
    return sep.join([piece] * n)


def board(points, extra=()):
    objs = [{"id": k, "kind": "point", "name": k, "x": x, "y": y} for k, x, y in points]
    return json.dumps({"objects": objs + list(extra), "view": {"s": 60}, "margin": 0.5})


def cases():
    """(name, argv after the program, stdin text, expected exit, text expected in stdout+stderr, budget)."""
    out = []

    def add(name, args, text, code, expect=None, budget=TIME_BUDGET):
        out.append((name, args, text, code, expect, budget))

    ev = ["eval", "--no-symbolic"]
    add("sum of 13000 ones", ev, rep("1", 13000, "+"), 0, '"text":"13000"')
    add("sum of 100000 ones", ev, rep("1", 100000, "+"), 0, '"text":"100000"')
    add("product of 20000 ones", ev, rep("1", 20000, "*"), 0, '"text":"1"')
    add("3 and 20000 factorials", ev, "3" + "!" * 20000, 0, "nested too deeply")
    add("20000 nested brackets", ev, "(" * 20000 + "1" + ")" * 20000, 0, "nested too deeply")
    add("20000 open brackets", ev, "(" * 20000, 0, '"status":"error"')
    add("10000 nested abs bars", ev, "|" * 10000 + "1" + "|" * 10000, 0, '"status":"error"')
    add("20000 unary minus", ev, "-" * 20000 + "1", 0, '"status":"error"')
    add("20000 nested sin", ev, "sin(" * 20000 + "1" + ")" * 20000, 0, "nested too deeply")
    add("20000 degree signs", ev, "1" + "\u00b0" * 20000, 0, '"status":"error"')
    add("4000-character line", ev, rep("a", 2000, "+") + "\na = 1", 0, '"text":"2000"')
    add("8000 independent lines", ev, "\n".join(f"{k} + 1" for k in range(8000)), 0, '"text":"8000"')
    add("8000 chained definitions", ev, "a0 = 1\n" + "\n".join(f"a{k} = a{k-1} + 1" for k in range(1, 8000)), 0,
        '"id":"8000"')
    add("8000-line circle of definitions", ev,
        "\n".join(f"a{k} = a{(k + 1) % 8000} + 1" for k in range(8000)), 0, "Circular definition")
    add("long sum definition used 2000 times", ev,
        "a = " + rep("1", 5000, "+") + "\n" + "\n".join(f"a + {k}" for k in range(2000)), 0, '"text":"6999"')
    add("function of a 13000-term body", ev, "f(x) = " + rep("x", 13000, "+") + "\nf(2)", 0, '"text":"26000"')
    add("huge numbers", ev, "10^400\n-10^400\n1e308*10\n0/0\n170!\n171!\n(10^308)!", 0, '"id":"7"')
    add("binary noise", ev, "".join(chr(c) for c in range(1, 2000)), 0, '"id":"1"')
    add("graph of long sums", ["eval", "--no-symbolic", "--graph"], "y = " + rep("x", 3000, "+"), 0, '"graph"')
    add("exact format of long sums", ["eval", "--no-symbolic", "--format", "exact"], rep("0.5", 8000, "+"), 0,
        '"text":"4000"')
    add("latex format of long sums", ["eval", "--no-symbolic", "--format", "latex"],
        rep("x", 8000, "+") + "\nx = 1/3", 0, '"id":"2"')
    add("symbolic sum of 210 terms", ["eval"], "simplify(" + rep("x", 210, " + ") + ")", 0, "210",
        budget=SYMBOLIC_TIME_BUDGET)

    fig = ["figure", "--format", "json"]
    curves = "y = x^2\nr = 1 + theta\nslopefield(x - y)\n(1, 2)\ny < sin(x)\nx^2 + y^2 = 4"
    for view, code in [("5e15,0,40,800,600", 1), ("1e308,0,40,800,600", 1), ("-1e308,1e308,40,800,600", 1),
                       ("nan,0,40,800,600", 1), ("0,0,nan,800,600", 1), ("0,0,0,800,600", 1),
                       ("0,0,-40,800,600", 1), ("inf,0,40,800,600", 1), ("0,0,1e-300,800,600", 1),
                       ("0,0,40,1e9,1e9", 1), ("0,0,40,0,600", 1), ("1e12,0,1e7,800,600", 1),
                       ("1e9,0,40,800,600", 0), ("0,0,1e-100,800,600", 0), ("0,0,1e300,800,600", 0),
                       ("3e7,-2e7,1e-4,800,600", 0)]:
        for grid in ("cartesian", "polar"):
            add(f"figure {grid} view {view}", fig + ["--grid", grid, "--pi-ticks", "--view", view], curves, code,
                "cannot draw this view" if code else None)
    # The largest page: its time grows with the figure written (a polar grid,
    # slope field or shaded region over 400 million pixels writes tens of
    # megabytes of numbers), so those are drawn on smaller pages.
    add("figure cartesian 20000 px square", fig + ["--view", "0,0,40,20000,20000"],
        "y = x^2\nr = 1 + theta\n(1, 2)\nx^2 + y^2 = 4", 0, '"curves"')
    add("figure polar 3000 px square", fig + ["--grid", "polar", "--view", "5e5,5e5,1e-2,3000,3000"],
        "y = x^2\nr = 1 + theta\n(1, 2)\nx^2 + y^2 = 4", 0, '"curves"')
    add("slope field and region at 4000 px", fig + ["--view", "1e6,-1e6,1e-3,4000,4000"],
        "slopefield(x - y)\ny < sin(x)", 0, '"curves"')
    add("figure of a 3000-term curve", fig, "y = " + rep("x", 3000, "+"), 0, '"curves"')
    add("figure of 2000 points", fig, "\n".join(f"({k}, {k})" for k in range(2000)), 0, '"points"')

    geo = ["geometry"]
    big = 1e308
    add("board at +-1e308", geo, board([("A", big, big), ("B", -big, -big)]), 1, "too large to export")
    add("segment across +-1e308", geo,
        board([("A", big, 0), ("B", -big, 0)], [{"id": "s", "kind": "segment", "a": "A", "b": "B"}]), 1,
        "too large to export")
    add("midpoint overflowing", geo,
        board([("A", 1.7e308, 0), ("B", 1.7e308, 1)], [{"id": "m", "kind": "midpoint", "a": "A", "b": "B"}]), 1,
        "too far from the origin")
    add("points 1e200 apart", geo, board([("A", 0, 0), ("B", 1e200, 1e200)]), 1, "too large to export")
    add("compact board far away", geo, board([("A", 1e12, 1e12), ("B", 1e12 + 3, 1e12 + 4)]), 0, "<svg")
    add("circle of radius 1e300", geo,
        board([("A", 0, 0), ("B", 1e300, 0)], [{"id": "c", "kind": "circle", "center": "A", "through": "B"}]), 1,
        "too large to export")
    add("regular 1e9-gon", geo,
        board([("A", 0, 0), ("B", 1, 0)], [{"id": "r", "kind": "regular", "a": "A", "b": "B", "n": 1000000000}]),
        None, None)
    add("board as json at +-1e308", geo + ["--format", "json"], board([("A", big, big), ("B", -big, -big)]), 0,
        '"shapes"')
    add("truncated JSON", geo, board([("A", 0, 0)])[:-7], 1, "not valid JSON")
    add("100000 nested arrays", geo, "[" * 100000 + "]" * 100000, 1, None)
    add("wrong types", geo, json.dumps({"objects": [{"id": 5, "kind": [], "x": "a"}], "view": {"s": "x"}}), 1, None)
    add("10 MB string", geo, json.dumps({"objects": [], "view": {"s": 1}, "x": "a" * 10_000_000}), 1, None)
    add("number 1e99999", geo, '{"objects": [{"id": "A", "kind": "point", "x": 1e99999, "y": 0}], "view": {"s": 1}}',
        None, None)
    add("empty input", geo, "", 1, None)
    add("stroke at +-1e308", ["recognise-stroke"], json.dumps([[1e308, 1e308], [-1e308, -1e308]] * 500), None,
        None)
    add("stroke of 200000 points", ["recognise-stroke"], json.dumps([[k % 300, (k * 7) % 200] for k in range(200000)]),
        None, None)
    add("ink stroke of 100000 points", ["recognise-ink"],
        json.dumps([[[k * 0.01, (k * 7) % 50] for k in range(100000)]]), None, None)
    add("ink of 20000 strokes", ["recognise-ink"], json.dumps([[[k, 0], [k + 1, 1]] for k in range(20000)]), None, None)
    add("ink at +-1e308", ["recognise-ink"], json.dumps([[[1e308, 1e308], [-1e308, -1e308]]] * 300), None, None)
    add("words of 100 KB", ["words", "x plus " * 17000], "", 1, '"ok":false')
    add("words gibberish", ["words", "qq 풀어 ))( 분의 제곱 제곱근 to the to the"], "", None, None)
    return out


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_BUDGET, MEMORY_BUDGET))
    os.setsid()


def run_case(program, args, text, budget, workdir):
    """Runs one case; returns (exit code or None, signal or None, seconds, peak KiB, output, timed out)."""
    import subprocess

    inp = os.path.join(workdir, "in")
    with open(inp, "w", encoding="utf-8", errors="surrogatepass") as f:
        f.write(text)
    outp = os.path.join(workdir, "out")
    with open(inp, "rb") as fin, open(outp, "wb") as fout:
        start = time.monotonic()
        p = subprocess.Popen([program] + args, stdin=fin, stdout=fout, stderr=subprocess.STDOUT,
                             preexec_fn=limit_memory)
        timed_out = False
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() - start > budget:
                timed_out = True
                os.killpg(p.pid, 9)
                pid, status, usage = os.wait4(p.pid, 0)
                break
            time.sleep(0.01)
        p.returncode = 0  # reaped above
        elapsed = time.monotonic() - start
    with open(outp, "rb") as f:
        output = f.read().decode("utf-8", "replace")
    code = os.WEXITSTATUS(status) if os.WIFEXITED(status) else None
    sig = os.WTERMSIG(status) if os.WIFSIGNALED(status) else None
    return code, sig, elapsed, usage.ru_maxrss, output, timed_out


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "native", "vellumo")
    if not os.access(program, os.X_OK):
        print(f"no vellumo program at {program}", file=sys.stderr)
        return 2
    failures = 0
    rows = []
    with tempfile.TemporaryDirectory() as workdir:
        for name, args, text, want, expect, budget in cases():
            code, sig, secs, kib, output, timed_out = run_case(program, args, text, budget, workdir)
            problem = None
            if timed_out:
                problem = f"over {budget:g} s"
            elif sig is not None:
                problem = f"signal {sig}"
            elif code not in (0, 1):
                problem = f"exit {code}"
            elif want is not None and code != want:
                problem = f"exit {code}, want {want}"
            elif expect is not None and expect not in output:
                problem = f"no {expect!r} in output"
            elif code == 1 and not output.strip():
                problem = "refused without a message"
            if problem:
                failures += 1
            rows.append((name, problem or "ok", "-" if code is None else str(code), f"{secs:.2f}",
                         f"{kib / 1024:.0f}"))
            if problem:
                rows.append(("", "  " + output.strip().replace("\n", " | ")[:150], "", "", ""))
    widths = [max(len(r[i]) for r in rows + [("case", "result", "exit", "s", "MiB")]) for i in range(5)]
    line = lambda r: "  ".join(r[i].ljust(widths[i]) if i < 2 else r[i].rjust(widths[i]) for i in range(5))
    print(line(("case", "result", "exit", "s", "MiB")))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    print(f"\n{len(cases())} cases, {failures} violation(s); budgets {TIME_BUDGET:g} s "
          f"({SYMBOLIC_TIME_BUDGET:g} s symbolic), {MEMORY_BUDGET // 1024 ** 2} MiB address space")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
