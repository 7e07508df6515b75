#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, run and test Project Zint.
# Idempotent: packages already present are skipped quickly.
set -euo pipefail

pkgs=(g++-mingw-w64-i686 libz-mingw-w64-dev wine wine32:i386 fonts-wine xvfb xauth
      fonts-liberation cmake ninja-build g++ googletest libgtest-dev libgmock-dev
      libbenchmark-dev libgif-dev libjpeg-dev clang imagemagick locales
      binutils-mingw-w64-i686 zlib1g-dev dpkg-dev python3 nsis)

# Installs the packages of the arguments that are not installed yet.
install_missing() {
  local need=() p
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
  done
  ((${#need[@]})) || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages ${need[*]}; run as root" >&2
    exit 1
  fi
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    apt_updated=
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "${apt_updated:-}" ]; then
    apt-get update -qq
    apt_updated=1
  fi
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
}
install_missing "${pkgs[@]}"
# The sanitizer runtime comes in a package named after clang's major version: take
# the one of the clang that is installed, whatever Debian's release made it.
clang_major="$(clang -dumpversion | cut -d. -f1)"
install_missing "libclang-rt-${clang_major}-dev"

# Wine takes the short date format from LANG; en_US gives M/d/yyyy.
if ! locale -a 2>/dev/null | grep -qi '^en_US.utf8$'; then
  if [ "$(id -u)" -eq 0 ]; then
    sed -i 's/^# *en_US.UTF-8 UTF-8/en_US.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^en_US.UTF-8 UTF-8' /etc/locale.gen || echo 'en_US.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  fi
fi

# libjpeg for the Windows build (cached after the first build).
bash "$(dirname "${BASH_SOURCE[0]}")/build-libjpeg.sh"
