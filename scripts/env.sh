# Shared settings for running Windows programs under Wine. Source this file.
ZINT_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ZINT_ROOT
export WINEPREFIX="${ZINT_WINEPREFIX:-$ZINT_ROOT/build/wineprefix}"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=en_US.UTF-8
export LC_ALL=en_US.UTF-8
