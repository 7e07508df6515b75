#!/bin/sh
# Runs one fuzz target from a fresh work folder (libFuzzer writes the inputs it finds
# interesting into the first folder it is given; a folder left from an earlier run would
# change what this run tries).
# Usage: run_fuzz.sh <work folder> <target> [seed corpus] -- <libFuzzer options>
set -eu
work="$1"
target="$2"
shift 2
corpus=""
if [ "$1" != "--" ]; then
  corpus="$1"
  shift
fi
shift
rm -rf "$work"
mkdir -p "$work"
cd "$work"
if [ -n "$corpus" ]; then
  exec "$target" "$@" "$work" "$corpus"
fi
exec "$target" "$@" "$work"
