#!/usr/bin/env bash
# Times start-up to the first painted main window under Wine, with no data files,
# against a minimal program that only opens one window: wall time, CPU time and peak
# memory, as medians and ratios. Usage: bench/app/startup.sh [runs]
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
# One line per run: wall ms, CPU ms (user + system), peak resident KB of the process.
measure_runs() {
  local out="$1"; shift
  : >"$out"
  for _ in $(seq "$runs"); do
    local s e
    s=$(date +%s%N)
    ZINT_EXIT_AFTER_FIRST_PAINT=1 /usr/bin/time -f '%U %S %M' -o "$work/time.txt" wine "$@" >/dev/null 2>&1
    e=$(date +%s%N)
    read -r u sy m <"$work/time.txt"
    awk -v w=$(( (e - s) / 1000000 )) -v u="$u" -v s="$sy" -v m="$m" \
      'BEGIN {printf "%d %d %d\n", w, (u + s) * 1000, m}' >>"$out"
  done
}
median() {  # column $2 of file $1
  awk -v c="$2" '{print $c}' "$1" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
measure_runs "$work/warm.txt" MinimalWindow.exe  # warm the prefix
measure_runs "$work/ref.txt" MinimalWindow.exe
measure_runs "$work/app.txt" ProjectZint.exe
printf '%-16s %8s %8s %10s\n' "(median of $runs)" "wall ms" "CPU ms" "peak KB"
for k in ref app; do
  name=$([ $k = ref ] && echo "minimal window" || echo "ProjectZint")
  printf '%-16s %8s %8s %10s\n' "$name" "$(median "$work/$k.txt" 1)" "$(median "$work/$k.txt" 2)" "$(median "$work/$k.txt" 3)"
done
for c in 1 2 3; do
  label=$(echo "wall CPU memory" | cut -d' ' -f$c)
  awk -v a="$(median "$work/app.txt" $c)" -v r="$(median "$work/ref.txt" $c)" -v l="$label" \
    'BEGIN {printf "ratio %-7s %.2f\n", l ":", (r > 0 ? a / r : 0)}'
done
echo "executable: $(stat -c %s "$work/ProjectZint.exe") bytes"
rm -rf "$work"
