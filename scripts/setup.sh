#!/usr/bin/env bash
# Installs what this machine lacks for building and testing Vellumo: Debian packages
# (only those missing) and the npm packages pinned in package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  emscripten clang clang-format libclang-rt-14-dev
  libwebkit2gtk-4.1-dev libgtk-3-dev libbrotli-dev brotli xvfb xauth x11-utils
  chromium fonts-noto-cjk fonts-nanum python3 librsvg2-bin
  zlib1g-dev librsvg2-dev qpdf poppler-utils texlive-latex-base texlive-pictures python3-pil gifsicle ffmpeg)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== installing Debian packages: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! python3 -c 'import sympy, sys; sys.exit(0 if sympy.__version__ == "1.14.0" else 1)' 2>/dev/null; then
  echo "Vellumo needs SymPy 1.14.0 in python3 (the symbolic engine is built from it)." >&2
  echo "Install it with: python3 -m pip install sympy==1.14.0 mpmath" >&2
  exit 1
fi

if [ -f package-lock.json ]; then
  stamp=node_modules/.vellumo-lock
  if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
    echo "== npm ci"
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json "$stamp"
  fi
fi
