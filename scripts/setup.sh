#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, run and test Project Zint.
# Idempotent: packages already present are skipped quickly.
set -euo pipefail

need=()
pkgs=(g++-mingw-w64-i686 libz-mingw-w64-dev wine wine32:i386 xvfb xauth fonts-liberation
      cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev libgif-dev
      clang libclang-rt-14-dev imagemagick locales binutils-mingw-w64-i686 zlib1g-dev dpkg-dev)
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
if ((${#need[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages ${need[*]}; run as root" >&2
    exit 1
  fi
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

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
