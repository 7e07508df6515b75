#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it under Wine. The data files
# live beside the executable in build/win/app/ (copy a data folder there to start with it).
# Uses the current DISPLAY, or a private Xvfb when there is none.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/win -j "$(nproc)" --target ProjectZint
source scripts/env.sh
bash scripts/wineprefix.sh
if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  zint_start_xvfb
  trap zint_stop_xvfb EXIT
  echo "no DISPLAY: running on private Xvfb $DISPLAY"
fi
exe="build/win/app/ProjectZint.exe"
cd "$(dirname "$exe")"
wine ProjectZint.exe "$@"
