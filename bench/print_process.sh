#!/bin/sh
# The whole program, headless, typing 300 lines of 49 characters, printing them with F6 (five
# sheets) and quitting, timed with hyperfine for each kind of printer destination: the
# printer file, a PDF and PNG pages; then the size of what each wrote. Run from the
# repository root after a build:
#   bench/print_process.sh [BUILD_DIR]
set -eu
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '\r\nA\r\n16\r\n' > kvor.cfg
python3 - > keys.txt <<'PY'
import random
random.seed(7)
lines = []
for _ in range(300):
    lines.append(''.join(random.choice('abcdefghijklmnopqrstuvwxyz,.;[]') for _ in range(49)))
print('{Enter}\n'.join(lines) + '{F6}{Esc}q')
PY
kvor="$build/src/main/kvor --headless --keys=keys.txt"
hyperfine --warmup 2 --runs 10 "$kvor" "$kvor --printer=printout.pdf" "$kvor --printer=printout.png"
ls -l LPT1.PRN printout.pdf printout-*.png | awk '{ print $5, $9 }'
