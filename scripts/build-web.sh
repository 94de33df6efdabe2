#!/bin/sh
# Builds the whole web app into dist/: the math engine as WebAssembly, the symbolic engine's
# Python files, then the interface with Vite.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${VELLUMO_JOBS:-2}

for tool in emcmake cmake node; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "build-web: $tool is missing (apt-get install emscripten cmake nodejs)" >&2
    exit 1
  fi
done
if [ ! -d node_modules/vite ] || [ ! -d node_modules/pyodide ]; then
  echo "build-web: node_modules is missing; run \"npm ci\" first" >&2
  exit 1
fi

# Emscripten's linker needs acorn and friends from Debian's Node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

echo "build-web: math engine (WebAssembly)"
# Release: the default build type carries debug information, which makes the module many times larger.
emcmake cmake -S "$root" -B "$root/build/wasm" -DVELLUMO_TESTS=OFF -DVELLUMO_BENCH=OFF -DCMAKE_BUILD_TYPE=Release -DVELLUMO_WASM_EXCEPTIONS=ON >/dev/null
cmake --build "$root/build/wasm" --target vellumo_wasm -j"$jobs"

echo "build-web: symbolic engine files"
node scripts/build-python.mjs "$root/build/web/python"

echo "build-web: interface"
node node_modules/vite/bin/vite.js build

echo "build-web: done: $root/dist"
