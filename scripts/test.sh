#!/usr/bin/env bash
# Builds Vellumo and runs every test suite: the core's GoogleTest suites (CTest), the
# symbolic adapter's Python tests, the interface's unit tests (Vitest), the end-to-end
# tests in Chromium under the content-security policy, and the desktop host's self-tests
# under Xvfb. Stops at the first failing suite and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}

step() { printf '\n==== %s\n' "$*"; }

step "setup"
scripts/setup.sh

step "core: native build"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_HOST=ON >/dev/null
cmake --build build/native -j"$jobs"

step "core: CTest"
ctest --test-dir build/native --output-on-failure -j"$jobs" | tail -n 25

step "symbolic adapter: Python tests"
python3 -m unittest discover -s tests/symbolic -t . 2>&1 | tail -n 5

step "interface: build (WebAssembly core, Python files, Vite)"
npm run --silent build

step "interface: unit tests (Vitest)"
npm run --silent test:unit

step "interface: end-to-end tests (Chromium, content-security policy)"
npm run --silent test:e2e

step "desktop host: self-tests under Xvfb"
host/tests/run-selftest.sh "$root/build/native"

step "all suites passed"
