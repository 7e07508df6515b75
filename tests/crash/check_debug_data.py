#!/usr/bin/env python3
"""Compares the debug data embedded in a test program with addr2line.

Usage: check_debug_data.py <vkdata> <exe> <source-root> <tool-prefix>
Samples addresses inside the program's own test sources and checks that the embedded
data names the same file, procedure and line as addr2line does.
"""
import os
import random
import re
import subprocess
import sys

vkdata, exe, root, prefix = sys.argv[1:5]
root = root.rstrip('/') + '/'

def run(args, stdin=None):
    return subprocess.run(args, input=stdin, capture_output=True, text=True, check=True).stdout

image_base = int(re.search(r'^ImageBase\s+([0-9a-fA-F]+)', run([prefix + 'objdump', '-p', exe]), re.M).group(1), 16)
units = []
for line in run([vkdata, 'dump', exe, '--units']).splitlines():
    m = re.match(r'unit ([0-9a-f]{8})\s+(\d+) (tests/crash/.*)$', line)
    if m and int(m.group(2)) > 0:
        units.append((int(m.group(1), 16), int(m.group(2)), m.group(3)))
files = sorted({u[2] for u in units})
if len(files) < 3:
    sys.exit('too few source files in the debug data: %s' % files)

rng = random.Random(1234)
addrs = []
for f in files:  # some from every file, then random ones
    own = [u for u in units if u[2] == f]
    for _ in range(12):
        start, size, _ = rng.choice(own)
        addrs.append(image_base + 0x1000 + start + rng.randrange(size))
for _ in range(60):
    start, size, _ = rng.choice(units)
    addrs.append(image_base + 0x1000 + start + rng.randrange(size))

ours = {}
for line in run([vkdata, 'resolve', exe] + ['%x' % a for a in addrs]).splitlines():
    parts = line.split('\t')
    ours[int(parts[0], 16)] = parts[1:]

raw = run([prefix + 'addr2line', '-f', '-e', exe], '\n'.join('%x' % a for a in addrs) + '\n').splitlines()
names = raw[0::2]
fixed = ['_' + n if n.startswith('Z') else n for n in names]
demangled = run(['c++filt'], '\n'.join(fixed) + '\n').splitlines()

failures = []
for a, func, loc in zip(addrs, demangled, raw[1::2]):
    loc = re.sub(r' \(discriminator \d+\)$', '', loc)
    path, _, line = loc.rpartition(':')
    path = os.path.normpath(path)  # 'build/../tests/x.cpp' from a relative compile
    mine = ours.get(a)
    if not mine or len(mine) < 4:
        failures.append('%x: not resolved (addr2line: %s %s)' % (a, func, loc))
        continue
    unit, cls, proc, mline = mine
    qualified = (cls + '::' + proc) if cls else proc
    # A name cannot hold '.' in the debug data (it separates class and procedure), and
    # addr2line has no function for padding after a routine's last instruction.
    known = func != '??'
    if not path.endswith(unit) or line != mline or (known and qualified not in func.replace('.', '_')):
        failures.append('%x: ours %s %s %s, addr2line %s %s' % (a, unit, qualified, mline, func, loc))

named = sum(1 for f in demangled if f != '??')
print('%d addresses over %d files checked, %d with a function name' % (len(addrs), len(files), named))
if named < 50:
    failures.append('too few addresses with a function name')
if failures:
    print('\n'.join(failures))
    sys.exit(1)
