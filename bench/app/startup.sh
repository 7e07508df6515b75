#!/usr/bin/env bash
# Times start-up to the first painted main window under Wine, with no data files,
# against a minimal program that only opens one window. Usage: bench/app/startup.sh [runs]
# (ZINT_BUILD_DIR selects the Windows build folder, default build/win).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runs="${1:-10}"
source "$root/scripts/env.sh"
bash "$root/scripts/wineprefix.sh"
if [ -z "${DISPLAY:-}" ]; then
  source "$root/scripts/xvfb.sh"
  zint_start_xvfb
  trap zint_stop_xvfb EXIT
fi
wineserver -p 60 2>/dev/null || true
# Wine's services start detached from our output (see scripts/test.sh).
wine wineboot >/dev/null 2>&1 </dev/null || true
work="$(mktemp -d)"
build="${ZINT_BUILD_DIR:-$root/build/win}"
cp "$build/app/ProjectZint.exe" "$build/bench/app/MinimalWindow.exe" "$work/"
cd "$work"
time_runs() {  # prints the median wall time in milliseconds
  local t=()
  for _ in $(seq "$runs"); do
    local s e
    s=$(date +%s%N)
    ZINT_EXIT_AFTER_FIRST_PAINT=1 wine "$@" >/dev/null 2>&1
    e=$(date +%s%N)
    t+=($(( (e - s) / 1000000 )))
  done
  printf '%s\n' "${t[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
time_runs MinimalWindow.exe >/dev/null  # warm the prefix
ref=$(time_runs MinimalWindow.exe)
app=$(time_runs ProjectZint.exe)
echo "minimal window: ${ref} ms (median of $runs)"
echo "ProjectZint:    ${app} ms (median of $runs)"
awk -v a="$app" -v r="$ref" 'BEGIN {printf "ratio: %.2f\n", a / r}'
rm -rf "$work"
