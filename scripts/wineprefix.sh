#!/usr/bin/env bash
# Makes the project's own Wine prefix once: 32-bit, no crash debugger, fonts that resolve.
# Dialogs are laid out for "MS Sans Serif" and Tahoma: Wine's own faces of those names
# (Debian's fonts-wine) have their metrics, so they are not substituted; Arial, Courier
# New and Times New Roman become the metric-compatible Liberation faces.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
stamp="$WINEPREFIX/.zint-prefix-v4"
[ -f "$stamp" ] && exit 0
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
reg="$(mktemp --suffix=.reg)"
cat > "$reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"=""
"Auto"="0"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

; Without a window manager Wine waits for one on every hidden top-level window.
[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"Arial"="Liberation Sans"
"MS Shell Dlg"="MS Sans Serif"
"MS Shell Dlg 2"="Tahoma"
"Courier New"="Liberation Mono"
"Times New Roman"="Liberation Serif"
REG
wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1
wineserver -w
# Wine draws the caption buttons with Marlett and its dialogs use Tahoma; it reads the
# TrueType faces from the prefix's font folder, so put its own there.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for f in marlett.ttf tahoma.ttf tahomabd.ttf; do
  if [ -f "/usr/share/wine/fonts/$f" ]; then
    cp "/usr/share/wine/fonts/$f" "$fonts/"
  else
    echo "wineprefix: /usr/share/wine/fonts/$f is missing (package fonts-wine)" >&2
  fi
done
rm -f "$reg"
touch "$stamp"
