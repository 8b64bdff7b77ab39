#!/bin/sh
# The whole program, headless, from start to exit: typing 300 lines of 49 characters in
# the editor and quitting, timed with hyperfine; then the same with F6 (five sheets) before
# quitting, to each kind of printer destination: the printer file, a PDF and PNG pages, with
# the sizes of what each wrote. Run from the repository root after a build:
#   bench/editor_typing_process.sh [BUILD_DIR]
set -eu
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '\r\nA\r\n16\r\n' > kvor.cfg
python3 - <<'PY'
import random
random.seed(7)
lines = []
for _ in range(300):
    lines.append(''.join(random.choice('abcdefghijklmnopqrstuvwxyz,.;[]') for _ in range(49)))
text = '{Enter}\n'.join(lines)
open('keys.txt', 'w').write(text + '{Esc}q\n')
open('print.txt', 'w').write(text + '{F6}{Esc}q\n')
PY
kvor="$build/src/main/kvor --headless"
hyperfine --warmup 3 --runs 30 "$kvor --keys=keys.txt"
hyperfine --warmup 2 --runs 10 "$kvor --keys=print.txt" "$kvor --keys=print.txt --printer=printout.pdf" \
  "$kvor --keys=print.txt --printer=printout.png"
ls -l LPT1.PRN printout.pdf printout-*.png | awk '{ print $5, $9 }'
