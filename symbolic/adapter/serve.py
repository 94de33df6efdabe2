"""JSON-lines server for the native host: one request per line in, one answer per line out.

Run as ``python3 symbolic/adapter/serve.py`` or ``python3 -m symbolic.adapter.serve``.
After SymPy and the adapter are loaded it writes {"type": "ready"}; then for
each request line {"id", "op", "sources", "complex"} it writes
{"type": "answer", "id", "answer"}.  A line that is not a JSON object is
answered with a failure and the id null, so the client never waits for it.
"""

import json
import os
import sys

if __package__:
    from .cas import READY, handle
else:  # run as a script: the adapter's folder is sys.path[0]
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from cas import READY, handle


def _failure(message):
    return {"type": "answer", "id": None,
            "answer": {"ok": False, "error": "Symbolic engine error: " + message}}


def serve(stdin, out):
    def send(message):
        out.write(json.dumps(message, ensure_ascii=False) + "\n")
        out.flush()

    send(READY)
    for line in stdin:
        line = line.strip()
        if not line:
            continue
        try:
            request = json.loads(line)
        except ValueError as exc:
            send(_failure("JSONDecodeError: %s" % exc))
            continue
        try:
            send(handle(request))
        except Exception as exc:  # handle() answers failures itself; this is a last guard
            rid = request.get("id") if isinstance(request, dict) else None
            message = _failure("%s: %s" % (type(exc).__name__, exc))
            message["id"] = rid
            send(message)


def main():
    out = sys.stdout
    out.reconfigure(encoding="utf-8")
    sys.stdin.reconfigure(encoding="utf-8", errors="replace")
    # Anything SymPy prints goes to stderr so it can't break the protocol.
    sys.stdout = sys.stderr
    serve(sys.stdin, out)


if __name__ == "__main__":
    main()
