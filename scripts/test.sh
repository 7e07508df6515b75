#!/usr/bin/env bash
# Builds and runs every test: the native core (sanitizers, fuzz targets for a bounded
# time) and the Windows program's tests under Wine with a private Xvfb.
#
# Usage: scripts/test.sh [--native | --windows] [-R regex]
#   --native    only the native build and its tests
#   --windows   only the Windows build and its tests under Wine
#   -R regex    only the tests whose names match (ctest -R); builds stay complete
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

run_native=1
run_windows=1
filter=()
while (($#)); do
  case "$1" in
    --native) run_windows=0 ;;
    --windows) run_native=0 ;;
    -R)
      [ $# -ge 2 ] || { echo "test.sh: -R needs a regex" >&2; exit 2; }
      filter=(-R "$2")
      shift
      ;;
    -h | --help)
      sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "test.sh: unknown option $1 (see --help)" >&2
      exit 2
      ;;
  esac
  shift
done

bash scripts/setup.sh
jobs="$(nproc)"
# Both builds share one build of the host tools (skin packer, debug-data writer).
common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINT_HOST_TOOLS_DIR="$root/build/host-tools")
native_rc=0
win_rc=0

if ((run_native)); then
  echo "== native build"
  cmake -S . -B build/native "${common[@]}" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build/native -j "$jobs"
fi

if ((run_windows)); then
  echo "== windows build"
  cmake -S . -B build/win "${common[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
  cmake --build build/win -j "$jobs"
fi

if ((run_native)); then
  echo "== native tests"
  (cd build/native && ctest --output-on-failure -j "$jobs" "${filter[@]}") || native_rc=$?
fi

if ((run_windows)); then
  echo "== windows tests (Wine)"
  source scripts/env.sh
  source scripts/xvfb.sh
  source scripts/wineserver.sh
  bash scripts/wineprefix.sh
  zint_start_xvfb
  # A Wine server already running on this prefix (scripts/run.sh, say) belongs to
  # someone else: leave it running when we are done.
  started_server=0
  if ! zint_wineserver_running; then
    started_server=1
    wineserver -p 120 2>/dev/null || true
  fi
  cleanup() {
    zint_stop_xvfb
    if ((started_server)); then wineserver -k 2>/dev/null || true; fi
  }
  trap cleanup EXIT
  # Start the prefix's services now, detached from ctest's output pipes: a service
  # started by the first test would hold that test's pipe open and ctest would wait.
  wine wineboot >/dev/null 2>&1 </dev/null || true
  (cd build/win && ctest --output-on-failure -j "$jobs" "${filter[@]}") || win_rc=$?
fi

if [ "$native_rc" -ne 0 ] || [ "$win_rc" -ne 0 ]; then
  echo "tests failed (native $native_rc, windows $win_rc)" >&2
  exit 1
fi
echo "all tests passed"
