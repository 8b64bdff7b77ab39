#!/bin/sh
# The whole program, headless, from start to exit: typing 300 lines of 49 characters in
# the editor and quitting, timed with hyperfine. Run from the repository root after a build:
#   bench/editor_typing_process.sh [BUILD_DIR]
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
print('{Enter}\n'.join(lines) + '{Esc}q')
PY
hyperfine --warmup 3 --runs 30 "$build/src/main/kvor --headless --keys=keys.txt"
