#!/bin/sh
# The whole program, headless, typing 300 lines of 49 characters and printing them with F6:
# to the default printer file, and to a PDF that the printer emulator renders at the end;
# timed with hyperfine beside the same run without F6. Run from the repository root after
# a build:
#   bench/print_process.sh [BUILD_DIR]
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
open('type.txt', 'w').write(text + '{Esc}q')
open('print.txt', 'w').write(text + '{F6}{Esc}q')
PY
kvor="$build/src/main/kvor --headless"
hyperfine --warmup 3 --runs 20 \
  "$kvor --keys=type.txt" \
  "$kvor --keys=print.txt" \
  "$kvor --keys=print.txt --printer=printout.pdf"
