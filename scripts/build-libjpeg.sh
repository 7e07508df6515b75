#!/usr/bin/env bash
# Builds libjpeg-turbo for mingw i686 (static, SIMD off) from Debian's source package
# and caches the result. Debian ships no mingw build of it. The source entry is derived
# from this machine's own apt sources: every "deb" entry is read again as "deb-src".
# Prints nothing on a cache hit. Usage: build-libjpeg.sh [prefix]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The install folder comes from the same setting the build reads (ZINT_DEPS_DIR).
prefix="${1:-$(cmake -P "$root/cmake/ZintDeps.cmake")}"
[ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ] && exit 0

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial" "$work/src"

# deb822 files: "Types: deb" becomes "Types: deb-src"; one-line files: "deb " becomes "deb-src ".
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$work/parts/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -nE 's/^deb[[:space:]]+/deb-src /p' "$f" > "$work/parts/$(basename "$f").list"
done
aptopts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
         -o "Dir::State::Lists=$work/lists" -o "APT::Get::List-Cleanup=0")
log="$work/log"
# Runs a step quietly; on failure shows what it printed and stops.
step() {
  if ! "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    echo "build-libjpeg: failed: $*" >&2
    exit 1
  fi
}
# A source that cannot be reached need not stop us: the one that has the package may.
apt-get "${aptopts[@]}" update -qq >>"$log" 2>&1 || true
(cd "$work/src" && step apt-get "${aptopts[@]}" source -qq libjpeg-turbo)
srcdir="$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name 'libjpeg-turbo*' | head -1)"
if [ -z "$srcdir" ]; then
  echo "build-libjpeg: could not get the libjpeg-turbo source package" >&2
  exit 1
fi
step cmake -S "$srcdir" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DWITH_SIMD=0 -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_TURBOJPEG=0 -Wno-dev
step cmake --build "$work/build" -j "$(nproc)"
step cmake --install "$work/build"
echo "build-libjpeg: installed in $prefix"
