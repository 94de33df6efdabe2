#!/usr/bin/env bash
# End-to-end tests of the desktop host under Xvfb.
#
# usage: host/tests/run-selftest.sh [--fixture | --app] BUILD_DIR
#   --fixture  the test host (vellumo-desktop-test, built around host/tests/fixture): policy,
#              bridge, save_file, dialogs, storage, navigation, 404s, the window; builds nothing.
#   --app      the application (vellumo-desktop, built around dist/): every embedded file is served
#              byte for byte, the interface's own self-tests pass, the window shows the start page.
#   neither    builds the host targets with the current dist/ and runs both.
# Screenshots are left in BUILD_DIR/host/screenshots/. Needs xvfb-run and python3.
set -uo pipefail

suite=all
case "${1:-}" in
  --fixture) suite=fixture; shift ;;
  --app) suite=app; shift ;;
  --all) shift ;;
esac
build=$(cd "${1:?usage: run-selftest.sh [--fixture|--app] BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/host

# One virtual display for the whole run.
if [ -z "${VELLUMO_UNDER_XVFB:-}" ]; then
  if [ "$suite" = all ]; then
    echo "== building the desktop host"
    cmake --build "$build" -j"${JOBS:-2}" --target vellumo-desktop vellumo-desktop-test vellumo-xprobe || exit 1
  fi
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" env VELLUMO_UNDER_XVFB=1 "$0" "--$suite" "$build"
fi
[ "$suite" = "all" ] && suite="fixture app"

work=$(mktemp -d /tmp/vellumo-host-test.XXXXXX)
listener_pid=""
cleanup() {
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The web view's storage goes to a fresh place, never to the user's own.
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$bin/screenshots"

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "  ok   $1"; }
fail() {
  failed=$((failed + 1))
  echo "  FAIL $1"
  [ -n "${2:-}" ] && printf '%s\n' "$2" | head -c 3000 | sed 's/^/       /'
}

# run_host EXE [VAR=value...] -- ARGS...: runs the host; sets rc, out, err.
run_host() {
  local exe=$1
  shift
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  env "${envs[@]}" "$exe" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# json_ok EXPR [ARG]: evaluates a Python expression over the printed JSON (as `r`) and ARG (as `a`).
json_ok() {
  python3 -c 'import json,sys; r=json.loads(sys.argv[1]); a=sys.argv[3]; sys.exit(0 if eval(sys.argv[2]) else 1)' \
    "$out" "$1" "${2:-}" 2>/dev/null
}

expect() { # expect NAME CONDITION-EXIT-STATUS DETAILS
  if [ "$2" -eq 0 ]; then pass "$1"; else fail "$1" "$3"; fi
}

policy="default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self' blob:; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; media-src 'self' blob:"

# check_fetch ROOT PATHS...: every path must be served with status 200, its bytes, its type and
# the policy; the printed answer is checked against the files under ROOT.
check_fetch() {
  local root=$1
  shift
  python3 - "$root" "$policy" "$out" "$@" <<'PY'
import hashlib, json, os, sys
root, policy, printed, paths = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
types = {'html': 'text/html; charset=utf-8', 'js': 'text/javascript; charset=utf-8',
         'mjs': 'text/javascript; charset=utf-8', 'css': 'text/css; charset=utf-8',
         'json': 'application/json', 'webmanifest': 'application/manifest+json', 'svg': 'image/svg+xml',
         'png': 'image/png', 'woff': 'font/woff', 'woff2': 'font/woff2', 'ttf': 'font/ttf', 'otf': 'font/otf', 'wasm': 'application/wasm',
         'zip': 'application/zip', 'whl': 'application/zip', 'gz': 'application/gzip', 'txt': 'text/plain; charset=utf-8'}
answers = {a['path']: a for a in json.loads(printed)}
bad = []
for p in paths:
    a = answers.get(p)
    f = os.path.join(root, p.lstrip('/'))
    if p.endswith('/'):
        f = os.path.join(f, 'index.html')
    data = open(f, 'rb').read()
    ext = f.rsplit('.', 1)[-1].lower() if '.' in os.path.basename(f) else ''
    want = types.get(ext, 'application/octet-stream')
    if a is None:
        bad.append(f'{p}: no answer')
    elif a.get('status') != 200:
        bad.append(f'{p}: status {a.get("status")} {a.get("error", "")}')
    elif a['sha256'] != hashlib.sha256(data).hexdigest() or a['size'] != len(data):
        bad.append(f'{p}: served bytes differ from the file ({a["size"]} vs {len(data)} bytes)')
    elif a['contentType'] != want:
        bad.append(f'{p}: content type {a["contentType"]}, expected {want}')
    elif a['policy'] != policy:
        bad.append(f'{p}: policy header {a["policy"]!r}')
print('\n'.join(bad))
sys.exit(1 if bad else 0)
PY
}

# window_check EXE NAME: runs the host normally, checks the window as a window manager sees it,
# takes a screenshot, then closes the window and expects the host to end.
window_check() {
  local exe=$1 name=$2 shot="$bin/screenshots/$2.png"
  rm -f "$shot"
  VELLUMO_TEST_SAVE_PATH=/dev/null "$exe" >"$work/win-out" 2>"$work/win-err" &
  local pid=$!
  local probe
  probe=$("$bin/vellumo-xprobe" --title Vellumo --timeout 30 --delay "${3:-3}" --png "$shot" --close)
  local probe_rc=$?
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  local host_rc=0
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    host_rc=timeout
  else
    wait "$pid"
    host_rc=$?
  fi
  expect "$name: a window titled Vellumo appears" $probe_rc "$probe"
  grep -qx 'size=1280x820' <<<"$probe"
  expect "$name: the window is 1280 x 820" $? "$probe"
  grep -qx 'min=360x560' <<<"$probe"
  expect "$name: the window's minimum size is 360 x 560" $? "$probe"
  grep -qx 'name=app.vellumo.Vellumo' <<<"$probe" && grep -qx 'role=main' <<<"$probe"
  expect "$name: the window carries the identifier and the label main" $? "$probe"
  grep -qx 'icon=yes' <<<"$probe"
  expect "$name: the window has its icons" $? "$probe"
  [ -s "$shot" ]
  expect "$name: screenshot saved to $shot" $? ""
  [ "$host_rc" = 0 ]
  expect "$name: closing the window ends the host" $? "exit: $host_rc; $(cat "$work/win-err")"
  grep -q 'ignoring VELLUMO_TEST_SAVE_PATH outside a self-test' "$work/win-err"
  expect "$name: test settings are ignored outside a self-test" $? "$(cat "$work/win-err")"
}

fixture_suite() {
  local exe=$bin/vellumo-desktop-test fx=$here/fixture
  echo "== desktop host: test host around host/tests/fixture"
  if [ ! -x "$exe" ] || [ ! -x "$bin/vellumo-xprobe" ]; then
    fail "vellumo-desktop-test and vellumo-xprobe are built" "build them with: cmake --build $build --target vellumo-desktop-test vellumo-xprobe"
    return
  fi

  # A loopback listener that records every connection: the host must never reach it.
  python3 - "$work/port" "$work/connections" <<'PY' &
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', 0))
s.listen(16)
s.settimeout(1)
open(sys.argv[1] + '.tmp', 'w').write(str(s.getsockname()[1]))
import os; os.rename(sys.argv[1] + '.tmp', sys.argv[1])
end = time.time() + 600
while time.time() < end:
    try:
        c, _ = s.accept()
    except socket.timeout:
        continue
    c.settimeout(1)
    try:
        first = c.recv(200)
    except OSError:
        first = b''
    with open(sys.argv[2], 'a') as log:
        log.write(repr(first) + '\n')
    c.close()
PY
  listener_pid=$!
  for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
  local port
  port=$(cat "$work/port")
  : >"$work/connections"

  run_host "$exe" -- --self-test "/index.html?selftest=policy&port=$port"
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and len(r["checks"]) >= 15'
  expect "policy: eval, new Function, string timers and inline scripts refused; network fetch and image refused; wasm, workers, same-origin fetch work" $? "exit $rc: $out $err"

  run_host "$exe" -- --self-test "/index.html?selftest=bridge"
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True'
  expect "bridge: unknown commands and malformed arguments are errors; the bridge cannot be replaced" $? "exit $rc: $out $err"

  local target how
  # The page reports only if it is still there; the host logs what it refused (WebKit itself
  # already stops pages of the application from opening local files).
  for target in "http://127.0.0.1:$port/navigate" "vellumo://other/index.html" "file:///etc/passwd"; do
    for how in location link; do
      run_host "$exe" -- --self-test "/index.html?selftest=navigate&how=$how&target=$target" --self-test-timeout 20
      [ $rc -eq 0 ] && json_ok 'r["ok"] is True' &&
        { [ "${target%%:*}" = file ] || grep -q "refused navigation to $target" <<<"$err"; }
      expect "navigation ($how) to $target is refused" $? "exit $rc: $out $err"
    done
  done

  [ ! -s "$work/connections" ]
  expect "the loopback listener saw no connection from the host" $? "$(cat "$work/connections")"

  local paths=(/ /index.html /selftest.js /style.css /add.wasm /worker.js /worker-lib.js /sub/ /sub/index.html)
  local outside=(/missing.js /sub /index.html/ /sub%2Findex.html /index.html%00 /%5C..%5Cindex.html /selftest.JS)
  run_host "$exe" -- --self-test-fetch "${paths[@]}" "${outside[@]}"
  local detail
  detail=$(check_fetch "$fx" "${paths[@]}")
  expect "fixture files are served byte for byte with their content type and the policy" $? "exit $rc: $detail $err"
  json_ok 'all(x["status"] == 404 and x["policy"] for x in r[-int(a):])' "${#outside[@]}"
  expect "paths outside the table get 404: ${outside[*]}" $? "$(python3 -c 'import json,sys; print([(x["path"], x.get("status")) for x in json.loads(sys.argv[1])])' "$out" 2>&1)"

  run_host "$exe" -- --self-test /missing.html
  [ $rc -eq 2 ] && grep -q 'answered with status 404' <<<"$err"
  expect "a self-test page outside the table ends with exit 2 and its 404" $? "exit $rc: $err"

  run_host "$exe" -- --self-test "/index.html?selftest=fail"
  [ $rc -eq 1 ] && json_ok 'r["ok"] is False'
  expect "a failed report is printed and exits 1" $? "exit $rc: $out $err"

  run_host "$exe" -- --self-test "/index.html?selftest=silent" --self-test-timeout 2
  [ $rc -eq 2 ] && grep -q 'timed out after 2 s' <<<"$err"
  expect "a page that never reports times out with exit 2" $? "exit $rc: $err"

  # save_file: answer, data, expected outcome, expected message or file content.
  local bytes256="$work/bytes256"
  python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)))' >"$bytes256"
  local save="$work/saved.bin"

  rm -f "$save"
  run_host "$exe" "VELLUMO_TEST_SAVE_PATH=$save" -- --self-test "/index.html?selftest=save&payload=bytes256&expect=true"
  [ $rc -eq 0 ] && cmp -s "$save" "$bytes256" && grep -q 'save dialog for "fixture.bin"' <<<"$err"
  expect "save_file writes every byte value exactly" $? "exit $rc: $out $err"

  printf 'old content, longer than the new' >"$save"
  run_host "$exe" "VELLUMO_TEST_SAVE_PATH=$save" -- --self-test "/index.html?selftest=save&data=SGk%3D&expect=true"
  [ $rc -eq 0 ] && [ "$(cat "$save")" = "Hi" ]
  expect "save_file truncates an existing file" $? "exit $rc: $out $err"

  rm -f "$save"
  run_host "$exe" "VELLUMO_TEST_SAVE_PATH=$save" -- --self-test "/index.html?selftest=save&data=&name=empty.txt&expect=true"
  [ $rc -eq 0 ] && [ -f "$save" ] && [ ! -s "$save" ] && grep -q 'save dialog for "empty.txt"' <<<"$err"
  expect "save_file with empty data writes an empty file after the dialog" $? "exit $rc: $out $err"

  rm -f "$save"
  run_host "$exe" "VELLUMO_TEST_SAVE_PATH=cancel" -- --self-test "/index.html?selftest=save&data=SGk%3D&expect=false"
  [ $rc -eq 0 ] && [ ! -e "$save" ] && grep -q 'save dialog' <<<"$err"
  expect "a cancelled save dialog answers false" $? "exit $rc: $out $err"

  local data fault
  while IFS='|' read -r data fault; do
    run_host "$exe" "VELLUMO_TEST_SAVE_PATH=$save" -- --self-test "/index.html?selftest=save&data=$data&expect=error"
    [ $rc -eq 0 ] && json_ok "r['message'] is not None and a in r['message']" "$fault" && ! grep -q 'save dialog' <<<"$err"
    expect "malformed data $data: error \"$fault\", no dialog" $? "exit $rc: $out $err"
  done <<'CASES'
Zg%3D|Invalid padding: expected 2 '=' after 2 symbols, found 1.
Zg|Invalid padding
Zm%24v|Invalid byte 36 ('$'), offset 2.
Zm9vY|Invalid input length: a trailing 6-bit remainder at offset 4 cannot encode a byte.
Zh%3D%3D|Invalid last symbol 104 ('h'), offset 1.
CASES

  local target_path message
  while IFS='|' read -r target_path message; do
    run_host "$exe" "VELLUMO_TEST_SAVE_PATH=$target_path" -- --self-test "/index.html?selftest=save&data=SGk%3D&expect=error"
    [ $rc -eq 0 ] && json_ok "r['message'] == a" "$message"
    expect "saving to $target_path gives the system's error \"$message\"" $? "exit $rc: $out $err"
  done <<CASES
$work/no/such/folder/out.bin|No such file or directory
$work|Is a directory
$bytes256/out.bin|Not a directory
CASES

  run_host "$exe" "VELLUMO_TEST_SAVE_PATH=cancel" -- --self-test "/index.html?selftest=save&name=plots%2Fa%0Ab.png&data=&expect=false"
  grep -q 'save dialog for "plots_a_b.png"' <<<"$err"
  expect "the proposed name loses folder separators and control characters" $? "$err"

  run_host "$exe" "VELLUMO_TEST_SAVE_PATH=$save" -- --self-test "/index.html?selftest=save-concurrent"
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True' &&
    [ "$(grep -o 'save dialog for "[a-z]*.txt"' <<<"$err" | tr '\n' ' ')" = 'save dialog for "first.txt" save dialog for "second.txt" ' ]
  expect "simultaneous saves get one dialog each, in turn; a malformed one fails at once" $? "exit $rc: $out $err"

  local answer
  for answer in ok cancel; do
    run_host "$exe" "VELLUMO_TEST_DIALOG=$answer" -- --self-test "/index.html?selftest=dialogs"
    local want=True
    [ $answer = cancel ] && want=False
    [ $rc -eq 0 ] && json_ok "r['confirm'] is $want" &&
      grep -q 'alert dialog "Hello from the test page"' <<<"$err" && grep -q 'confirm dialog "Continue?"' <<<"$err"
    expect "alert and confirm show native boxes; confirm answers $want for $answer" $? "exit $rc: $out $err"
  done

  local token=token-$RANDOM$RANDOM
  run_host "$exe" -- --self-test "/index.html?selftest=storage&storage=write&token=$token"
  run_host "$exe" -- --self-test "/index.html?selftest=storage&storage=read"
  [ $rc -eq 0 ] && json_ok "r['value'] == '$token'" && [ -d "$XDG_DATA_HOME/app.vellumo.Vellumo" ]
  expect "local storage persists between runs under the identifier's data folder" $? "exit $rc: $out $err"

  run_host "$exe" -- --version
  [ $rc -eq 0 ] && [ "$out" = "Vellumo 0.1.0" ]
  expect "--version prints Vellumo 0.1.0" $? "$out"

  run_host "$exe" -- --no-such-option
  [ $rc -eq 2 ] && grep -q "unknown option '--no-such-option'" <<<"$err"
  expect "an unknown option is refused with exit 2" $? "exit $rc: $err"

  run_host "$exe" -u DISPLAY -u WAYLAND_DISPLAY --
  [ $rc -eq 1 ] && [ "$err" = "the Vellumo window could not start" ]
  expect "without a display: \"the Vellumo window could not start\", exit 1" $? "exit $rc: $err"
  run_host "$exe" -u DISPLAY -u WAYLAND_DISPLAY -- --self-test /index.html
  [ $rc -eq 2 ]
  expect "without a display a self-test exits 2" $? "exit $rc: $err"

  window_check "$exe" fixture 1
}

# graph_check EXE: the interface's graph self-test, which drives the app inside the page as a
# person would (typing lines, clicking and dragging on the graph, sliders, a table's fit, an exam
# template, a dropped picture) and exports SVG and PNG through save_file. The graph stays on
# screen for a moment after the PNG is written, for the screenshot.
graph_check() {
  local exe=$1 png=$work/graph-export.png svg=$work/graph-export.svg shot="$bin/screenshots/app-graph.png"
  local name
  rm -f "$png" "$svg" "$shot"
  # A store of its own, so the worksheet starts empty.
  env XDG_DATA_HOME="$work/graph-data" VELLUMO_TEST_SAVE_PATH="$png" \
    "$exe" --self-test "/index.html?selftest=graph&hold=4" --self-test-timeout 300 >"$work/out" 2>"$work/err" &
  local pid=$!
  local waited=0
  # The SVG goes to the same answer first; the PNG is the last file written.
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 1500 ]; do
    grep -q 'save dialog for "graph.png"' "$work/err" && [ "$(head -c 4 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e47 ] && break
    sleep 0.2
    waited=$((waited + 1))
  done
  local probe
  probe=$("$bin/vellumo-xprobe" --title Vellumo --timeout 5 --delay 1 --png "$shot" 2>&1)
  local probe_rc=$?
  wait "$pid"
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and r["host"] is True'
  expect "graph: the graph self-test passes in the host" $? "exit $rc: $out $err"
  for name in curve drag slider table exam svg picture png errors; do
    json_ok 'r["checks"][a]["ok"] is True' "$name"
    expect "graph: $name — $(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["checks"][sys.argv[2]]["detail"])' "$out" "$name" 2>/dev/null || echo 'no result')" $? ""
  done
  # A real PNG at twice the stage's pixels, as the page measured the stage.
  local detail
  detail=$(python3 - "$png" "$out" <<'PY'
import json, struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
stage = json.loads(sys.argv[2]).get('stage') or {}
bad = []
if data[:8] != b'\x89PNG\r\n\x1a\n':
    bad.append(f'no PNG signature: {data[:8]!r}')
else:
    at, chunks, idat = 8, [], b''
    while at + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack('>I', data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            bad.append(f'bad CRC in {kind!r}')
        chunks.append(kind)
        if kind == b'IDAT':
            idat += body
        if kind == b'IEND':
            break
        at += 12 + length
    if chunks[:1] != [b'IHDR'] or chunks[-1:] != [b'IEND']:
        bad.append(f'chunks {chunks}')
    else:
        width, height = struct.unpack('>II', data[16:24])
        want = (2 * stage.get('width', 0), 2 * stage.get('height', 0))
        if (width, height) != want:
            bad.append(f'{width} x {height} pixels, expected {want[0]} x {want[1]}')
        try:
            raw = zlib.decompress(idat)
        except zlib.error as e:
            raw = b''
            bad.append(f'image data does not inflate: {e}')
        channels = {2: 3, 6: 4}.get(data[25], 0)
        if raw and len(raw) != height * (width * channels + 1):
            bad.append(f'{len(raw)} bytes of pixels for {width} x {height}')
    if len(data) < 5000:
        bad.append(f'only {len(data)} bytes')
print('; '.join(bad) if bad else f'{len(data)} bytes')
sys.exit(1 if bad else 0)
PY
)
  expect "graph: the PNG written through save_file is a whole PNG at twice the stage's pixels ($detail)" $? "$detail"
  [ $probe_rc -eq 0 ] && [ -s "$shot" ]
  expect "graph: screenshot of the graph saved to $shot" $? "$probe"

  # The exam figure alone, so that its SVG is the file the dialog's answer keeps.
  run_host "$exe" "XDG_DATA_HOME=$work/graph-data-svg" "VELLUMO_TEST_SAVE_PATH=$svg" -- \
    --self-test "/index.html?selftest=graph&checks=exam,svg" --self-test-timeout 300
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and set(r["checks"]) == {"exam", "svg", "errors"}'
  expect "graph: the exam figure's SVG export passes in the host" $? "exit $rc: $out $err"
  detail=$(python3 - "$svg" <<'PY'
import sys
import xml.etree.ElementTree as ET
text = open(sys.argv[1], encoding='utf-8').read()
bad = []
if not text.startswith('<svg xmlns="http://www.w3.org/2000/svg"'):
    bad.append(f'begins {text[:60]!r}')
try:
    root = ET.fromstring(text)
except ET.ParseError as e:
    root = None
    bad.append(f'not well-formed XML: {e}')
if root is not None:
    ns = '{http://www.w3.org/2000/svg}'
    if root.tag != ns + 'svg':
        bad.append(f'root {root.tag}')
    if not (root.get('viewBox') or (root.get('width') and root.get('height'))):
        bad.append('no size')
    drawn = sum(1 for el in root.iter() if el.tag in (ns + 'path', ns + 'line', ns + 'polyline', ns + 'circle'))
    labels = sum(1 for el in root.iter() if el.tag == ns + 'text')
    if drawn < 3 or labels < 1:
        bad.append(f'{drawn} drawn shapes and {labels} texts')
if 'oklch' in text or 'color-mix' in text:
    bad.append('colours only a browser reads')
print('; '.join(bad) if bad else f'{len(text)} characters')
sys.exit(1 if bad else 0)
PY
)
  expect "graph: the SVG written through save_file is a well-formed SVG figure ($detail)" $? "$detail"
  if command -v rsvg-convert >/dev/null; then
    rsvg-convert -o "$work/graph-export-svg.png" "$svg" 2>"$work/rsvg-err" && [ -s "$work/graph-export-svg.png" ]
    expect "graph: another renderer draws the SVG" $? "$(cat "$work/rsvg-err")"
  fi
}

# The 3D view in the web view: it draws, or it says that 3D cannot be shown; never a blank stage.
view3d_check() {
  local exe=$1
  run_host "$exe" "XDG_DATA_HOME=$work/view3d-data" -- --self-test "/index.html?selftest=3d" --self-test-timeout 60
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and r["host"] is True and r["outcome"] in ("drawn", "no3d")'
  expect "3D: the view draws in the host or shows that it cannot" $? "exit $rc: $out $err"
}

# typing_check EXE: the interface's typing self-test types lines into a line's math field through
# keyboard events in the host's web view and checks the calculator text each gives.
typing_check() {
  local exe=$1 name
  run_host "$exe" "XDG_DATA_HOME=$work/typing-data" -- --self-test "/index.html?selftest=typing" --self-test-timeout 300
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and r["host"] is True and len(r["checks"]) > 10'
  expect "typing: lines typed key by key in the host mean what they say" $? "exit $rc: $out $err"
  json_ok 'all(c["ok"] for c in r["checks"].values())' ||
    fail "typing: $(python3 -c 'import json,sys; print("; ".join(k + ": " + c["detail"] for k, c in json.loads(sys.argv[1])["checks"].items() if not c["ok"]))' "$out" 2>/dev/null)"
}

# study_check EXE: "Print or save as PDF" on the study tool's worksheet, with the test print
# setting in place of the print dialog, writes a PDF whose pages render.
study_check() {
  local exe=$1 pdf=$work/study-sheet.pdf
  rm -f "$pdf"
  run_host "$exe" "XDG_DATA_HOME=$work/study-data" "VELLUMO_TEST_PRINT_PDF=$pdf" -- \
    --self-test "/index.html?selftest=study" --self-test-timeout 300
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and r["host"] is True'
  expect "study: the worksheet's print preview shows its pages in the host" $? "exit $rc: $out $err"
  local detail
  detail=$(
    set -e
    mkdir -p "$work/study-pages"
    pdftoppm -png -r 30 "$pdf" "$work/study-pages/page" 2>&1
    n=$(find "$work/study-pages" -name 'page*.png' | wc -l)
    want=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["pages"])' "$out" 2>/dev/null)
    [ "$n" -ge 1 ] && [ "$n" = "$want" ] || { echo "$n pages rendered, the preview shows ${want:-none}"; exit 1; }
    cp "$(find "$work/study-pages" -name 'page*.png' | sort | head -1)" "$bin/screenshots/study-print.png"
    echo "$n pages"
  )
  expect "study: printing writes a PDF whose pages render ($detail)" $? "$detail $err"
}

# projects_check EXE: Ctrl+S saves a project in the host's own store, "Export file" writes the
# project file (of a project without a name: project.vellumo) through save_file with the test
# answer, and Share offers a file instead of a link.
projects_check() {
  local exe=$1 file=$work/project-export.vellumo
  rm -f "$file"
  run_host "$exe" "XDG_DATA_HOME=$work/projects-data" "VELLUMO_TEST_SAVE_PATH=$file" -- \
    --self-test "/index.html?selftest=projects" --self-test-timeout 300
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and r["host"] is True'
  expect "projects: the projects self-test passes in the host" $? "exit $rc: $out $err"
  local name
  for name in save export share; do
    json_ok 'r["checks"][a]["ok"] is True' "$name"
    expect "projects: $name — $(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["checks"][sys.argv[2]]["detail"])' "$out" "$name" 2>/dev/null || echo 'no result')" $? ""
  done
  local detail
  detail=$(python3 - "$file" <<'PY'
import json, sys
text = open(sys.argv[1], encoding='utf-8').read()
p = json.loads(text)
bad = []
order = [k for k in ['format', 'version', 'name', 'tool', 'lines', 'geo', 'pictures', 'figure', 'settings', 'sheet', 'thumb'] if k in p]
if list(p) != order:
    bad.append(f'fields {list(p)}')
if p.get('format') != 'vellumo-project' or p.get('version') != 1 or p.get('name') != '':
    bad.append(f'format {p.get("format")!r}, version {p.get("version")!r}, name {p.get("name")!r}')
if len(p.get('lines', [])) != 1:
    bad.append(f'{len(p.get("lines", []))} lines')
if not text.startswith('{\n "format": "vellumo-project",'):
    bad.append('not written one blank per level')
print('; '.join(bad) if bad else f'{len(text)} characters, line {p["lines"][0]["source"]!r}')
sys.exit(1 if bad else 0)
PY
)
  expect "projects: the file written through save_file is a project file ($detail)" $? "$detail"
  if [ -x "${VELLUMO_CLI:-}" ]; then
    "$VELLUMO_CLI" project check "$file" >/dev/null 2>"$work/cli-err"
    expect "projects: the command line reads the exported file" $? "$(cat "$work/cli-err")"
  fi
}

# animation_check EXE: the graph's GIF of a slider sweep, made in the page by the core's encoder,
# goes out through save_file; Pillow reads the kept file: 60 looping frames at the frame size.
animation_check() {
  local exe=$1 gif=$work/graph-animation.gif
  rm -f "$gif"
  run_host "$exe" "XDG_DATA_HOME=$work/animation-data" "VELLUMO_TEST_SAVE_PATH=$gif" -- \
    --self-test "/index.html?selftest=graph&checks=gif" --self-test-timeout 300
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and set(r["checks"]) == {"gif", "errors"}'
  expect "graph: the animation's GIF is made and saved through save_file" $? "exit $rc: $out $err"
  local detail
  detail=$(/usr/bin/python3 - "$gif" "$out" <<'PY' 2>&1
import json, sys
from PIL import Image
stage = json.loads(sys.argv[2]).get('stage') or {}
im = Image.open(sys.argv[1])
w = stage.get('width') or 0
want = round(w * min(1, 720 / w)) if w else None
bad = []
if im.format != 'GIF':
    bad.append(f'format {im.format}')
if im.n_frames != 60:
    bad.append(f'{im.n_frames} frames')
if im.info.get('loop') != 0:
    bad.append('it does not loop')
if want is not None and im.size[0] != want:
    bad.append(f'{im.size[0]} px wide, expected {want}')
print('; '.join(bad) if bad else f'{im.n_frames} frames of {im.size[0]} x {im.size[1]}')
sys.exit(1 if bad else 0)
PY
)
  expect "graph: the saved GIF has 60 looping frames at the frame size ($detail)" $? "$detail"
}

# geometry_check EXE: the interface's geometry self-test opens the geometry tool, builds a segment,
# a triangle and a midpoint by key and pointer, checks the √2 label and exports the SVG through
# save_file; the dialog's test answer keeps the file, which another reader must parse and draw.
geometry_check() {
  local exe=$1 svg=$work/geometry-export.svg shot="$bin/screenshots/app-geometry.png"
  rm -f "$svg" "$shot"
  env XDG_DATA_HOME="$work/geometry-data" VELLUMO_TEST_SAVE_PATH="$svg" \
    "$exe" --self-test "/index.html?selftest=geometry&hold=3" --self-test-timeout 120 >"$work/out" 2>"$work/err" &
  local pid=$!
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 600 ]; do
    grep -q 'save dialog for "vellumo-figure.svg"' "$work/err" && [ -s "$svg" ] && break
    sleep 0.2
    waited=$((waited + 1))
  done
  local probe
  probe=$("$bin/vellumo-xprobe" --title Vellumo --timeout 5 --delay 1 --png "$shot" 2>&1)
  local probe_rc=$?
  wait "$pid"
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and r["host"] is True'
  expect "geometry: the geometry self-test passes in the host" $? "exit $rc: $out $err"
  grep -q 'save dialog for "vellumo-figure.svg"' <<<"$err"
  expect "geometry: the SVG goes through save_file as vellumo-figure.svg" $? "$err"
  python3 - "$svg" <<'PY'
import sys
import xml.etree.ElementTree as ET
text = open(sys.argv[1], encoding='utf-8').read()
root = ET.fromstring(text.split('?>', 1)[1])
ns = '{http://www.w3.org/2000/svg}'
labels = [el.text or '' for el in root.iter(ns + 'text')] + [''.join(el.itertext()) for el in root.iter(ns + 'text')]
sys.exit(0 if root.tag == ns + 'svg' and any('√2' in t for t in labels) else 1)
PY
  expect "geometry: the saved SVG is well-formed and carries the √2 label" $? "$(head -c 400 "$svg" 2>/dev/null)"
  if command -v rsvg-convert >/dev/null; then
    rsvg-convert -o "$work/geometry-export.png" "$svg" 2>"$work/rsvg-err" && [ -s "$work/geometry-export.png" ]
    expect "geometry: another renderer draws the saved SVG" $? "$(cat "$work/rsvg-err")"
  fi
  [ $probe_rc -eq 0 ] && [ -s "$shot" ]
  expect "geometry: screenshot of the board saved to $shot" $? "$probe"
}

app_suite() {
  local exe=$bin/vellumo-desktop
  local dist
  dist=$(sed -n 's/^VELLUMO_DIST_DIR:PATH=//p' "$build/CMakeCache.txt")
  echo "== desktop host: the application around ${dist:-dist/}"
  if [ ! -x "$exe" ] || [ -z "$dist" ] || [ ! -f "$dist/index.html" ]; then
    fail "vellumo-desktop is built around a built interface" "build the interface (npm run build), then: cmake --build $build --target vellumo-desktop"
    return
  fi
  if [ -n "$(find "$dist" -type f -newer "$exe" -print -quit)" ]; then
    fail "vellumo-desktop embeds the current dist/" "files of $dist are newer than $exe: rebuild it"
  fi

  local paths=()
  while IFS= read -r f; do paths+=("/${f#"$dist"/}"); done < <(find "$dist" -type f | sort)
  run_host "$exe" -- --self-test-fetch "${paths[@]}" /no/such/file.js --self-test-timeout 120
  local detail
  detail=$(check_fetch "$dist" "${paths[@]}")
  expect "all ${#paths[@]} files of dist/ are served byte for byte with their content type and the policy" $? "exit $rc: $detail $err"
  json_ok 'r[-1]["status"] == 404'
  expect "a path outside the table gets 404" $? "$out"

  run_host "$exe" -- --self-test "/index.html?selftest=1" --self-test-timeout 120
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and r["host"] is True'
  expect "the interface's self-test passes in the host (policy in force, core runs as WebAssembly)" $? "exit $rc: $out $err"

  run_host "$exe" -- --self-test "/index.html?selftest=symbolic" --self-test-timeout 150
  [ $rc -eq 0 ] && json_ok 'r["ok"] is True and r["engineStart"]["start"] == "snapshot"'
  expect "a symbolic line gets its answer in the host, from the interpreter snapshot" $? "exit $rc: $out $err"

  local save=$work/app-save.txt
  run_host "$exe" "VELLUMO_TEST_SAVE_PATH=$save" -- --self-test "/index.html?selftest=save" --self-test-timeout 120
  [ $rc -eq 0 ] && [ "$(cat "$save" 2>/dev/null)" = "Vellumo self-test" ] && [ "$(wc -c <"$save")" -eq 18 ]
  expect "the interface saves its self-test file through save_file" $? "exit $rc: $out $err"

  run_host "$exe" -- --self-test /no-such-page.html
  [ $rc -eq 2 ] && grep -q 'answered with status 404' <<<"$err"
  expect "a page outside the table is a 404" $? "exit $rc: $err"

  graph_check "$exe"

  animation_check "$exe"

  typing_check "$exe"

  geometry_check "$exe"

  view3d_check "$exe"

  study_check "$exe"

  projects_check "$exe"

  window_check "$exe" app 4
}

for s in $suite; do
  case $s in
    fixture) fixture_suite ;;
    app) app_suite ;;
  esac
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
