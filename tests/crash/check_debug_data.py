#!/usr/bin/env python3
"""Compares the debug data embedded in a test program with addr2line.

Usage: check_debug_data.py <vkdata> <exe> <source-root> <tool-prefix>
Samples addresses inside the program's own test sources and checks that the embedded
data names the same file, procedure and line as addr2line does at the innermost inline
level that lies in our own sources (library code inlined into ours counts as the line of
ours it was inlined into).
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

ours_map = {}
for line in run([vkdata, 'resolve', exe] + ['%x' % a for a in addrs]).splitlines():
    parts = line.split('\t')
    ours_map[int(parts[0], 16)] = parts[1:]

def ours(path):
    """The path inside the source tree, or None (also for another checkout's copy)."""
    path = os.path.normpath(path)  # 'build/../tests/x.cpp' from a relative compile
    if path.startswith(root):
        return path[len(root):]
    parts = path.split('/')
    for i in range(1, len(parts) - 1):
        tail = '/'.join(parts[i:])
        if '/' in tail and os.path.isfile(root + tail):
            return tail
    return None

# -a starts each address's chain; -i lists every inline level, innermost first.
raw = run([prefix + 'addr2line', '-a', '-f', '-i', '-e', exe], '\n'.join('%x' % a for a in addrs) + '\n').splitlines()
chains = []
i = 0
while i < len(raw):
    if re.match(r'^0x[0-9a-f]+$', raw[i]):
        chains.append([])
        i += 1
        continue
    chains[-1].append((raw[i], raw[i + 1]))
    i += 2
picked = []
for chain in chains:
    pick = None
    for func, loc in chain:
        loc = re.sub(r' \(discriminator \d+\)$', '', loc)
        path, _, line = loc.rpartition(':')
        rel = ours(path) if path != '??' else None
        if rel:
            pick = (func, rel, line)
            break
    picked.append(pick)
fixed = ['_' + p[0] if p and p[0].startswith('Z') else (p[0] if p else '??') for p in picked]
demangled = run(['c++filt'], '\n'.join(fixed) + '\n').splitlines()

failures = []
for a, func, pick in zip(addrs, demangled, picked):
    mine = ours_map.get(a)
    if not pick:
        failures.append('%x: no level of ours in addr2line\'s answer' % a)
        continue
    _, path, line = pick
    if not mine or len(mine) < 4:
        failures.append('%x: not resolved (addr2line: %s %s:%s)' % (a, func, path, line))
        continue
    unit, cls, proc, mline = mine
    qualified = (cls + '::' + proc) if cls else proc
    # A name cannot hold '.' in the debug data (it separates class and procedure), and
    # addr2line has no function for padding after a routine's last instruction.
    known = func != '??'
    if path != unit or line != mline or (known and qualified not in func.replace('.', '_')):
        failures.append('%x: ours %s %s %s, addr2line %s %s:%s' % (a, unit, qualified, mline, func, path, line))

named = sum(1 for f in demangled if f != '??')
print('%d addresses over %d files checked, %d with a function name' % (len(addrs), len(files), named))
if named < 50:
    failures.append('too few addresses with a function name')
if failures:
    print('\n'.join(failures))
    sys.exit(1)
