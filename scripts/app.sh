#!/usr/bin/env bash
# Installs what is missing, builds Vellumo and starts the desktop app. Without a display
# it serves the web app on 127.0.0.1 instead (under the same content-security policy)
# and prints the address to open.
set -euo pipefail
cd "$(dirname "$0")/.."
export JOBS=${JOBS:-$(nproc)}
export VELLUMO_JOBS=$JOBS

scripts/setup.sh
echo "== building the interface"
npm run --silent build
echo "== building the desktop app"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_HOST=ON >/dev/null
cmake --build build/native -j"$JOBS" --target vellumo vellumo-desktop

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/native/host/vellumo-desktop "$@"
fi
port=${PORT:-4173}
echo "No display is available, so the desktop window can't open."
echo "Serving the web app instead: open http://127.0.0.1:$port/ in a browser (Ctrl+C stops it)."
exec node scripts/serve.mjs --port "$port" --root dist
