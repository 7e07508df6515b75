# Tells whether a Wine server runs for the prefix in WINEPREFIX. Source this file.
# Wine keeps one server per prefix; its working folder is the prefix's server folder,
# /tmp/.wine-<uid>/server-<device>-<inode> (hexadecimal, from the prefix folder).
zint_wineserver_dir() {
  [ -d "$WINEPREFIX" ] || return 1
  printf '/tmp/.wine-%d/server-%x-%x\n' "$(id -u)" \
    "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")"
}
zint_wineserver_running() {
  local dir pid
  dir="$(zint_wineserver_dir)" || return 1
  for pid in $(pgrep -x wineserver 2>/dev/null); do
    [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$dir" ] && return 0
  done
  return 1
}
