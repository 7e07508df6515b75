#!/usr/bin/env bash
# Builds and runs every test: the native core (sanitizers, fuzz targets for a bounded
# time) and the Windows program's tests under Wine with a private Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
jobs="$(nproc)"

echo "== native build"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/native -j "$jobs"

echo "== windows build"
cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/win -j "$jobs"

echo "== native tests"
native_rc=0
(cd build/native && ctest --output-on-failure -j "$jobs") || native_rc=$?

echo "== windows tests (Wine)"
source scripts/env.sh
source scripts/xvfb.sh
bash scripts/wineprefix.sh
zint_start_xvfb
trap 'zint_stop_xvfb; wineserver -k 2>/dev/null || true' EXIT
wineserver -p 120 2>/dev/null || true
# Start the prefix's services now, detached from ctest's output pipes: a service started
# by the first test would hold that test's pipe open and ctest would wait on it.
wine wineboot >/dev/null 2>&1 </dev/null || true
win_rc=0
(cd build/win && ctest --output-on-failure -j "$jobs") || win_rc=$?

if [ "$native_rc" -ne 0 ] || [ "$win_rc" -ne 0 ]; then
  echo "tests failed (native $native_rc, windows $win_rc)" >&2
  exit 1
fi
echo "all tests passed"
