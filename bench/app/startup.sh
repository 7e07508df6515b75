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
# One window stays open throughout, so Wine's desktop process (which ends with the last
# window) is running for every measured run alike.
wine MinimalWindow.exe stay >/dev/null 2>&1 &
keeper=$!
stop_keeper() { kill "$keeper" 2>/dev/null || true; wait "$keeper" 2>/dev/null || true; }
trap 'stop_keeper; if [ -n "${ZINT_XVFB_PID:-}" ]; then zint_stop_xvfb; fi' EXIT
# Runs the two programs in turn, so a busy machine slows both alike; one line per run in
# <name>.txt: wall ms, CPU ms (user + system), peak resident KB of the process.
measure_runs() {
  ZINT_EXIT_AFTER_FIRST_PAINT=1 python3 - "$1" "$work" MinimalWindow ProjectZint <<'PY'
import os, subprocess, sys, time
runs, folder, names = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
out = {n: open(os.path.join(folder, n + '.txt'), 'w') for n in names}
for _ in range(runs):
    for n in names:
        start = time.perf_counter()
        p = subprocess.Popen(['wine', n + '.exe'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(p.pid, 0)
        wall = (time.perf_counter() - start) * 1000
        out[n].write('%.1f %.1f %d\n' % (wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss))
PY
}
median() {  # column $2 of file $1
  awk -v c="$2" '{print $c}' "$1" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
measure_runs 2  # warm the prefix and the desktop
measure_runs "$runs"
mv "$work/MinimalWindow.txt" "$work/ref.txt"
mv "$work/ProjectZint.txt" "$work/app.txt"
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
