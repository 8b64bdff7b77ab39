#!/bin/sh
# Times the kvor program as a whole process with hyperfine: a headless run that starts,
# reads its configuration and a script of Esc and Q, and quits at once, with the libraries it
# maps; and `kvor --version` beside /bin/true.
#   bench/process_start.sh [BUILD_DIR]      (default: build)
set -eu
build=$(cd "${1:-build}" && pwd)
kvor="$build/src/main/kvor"
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (apt-get install hyperfine)" >&2; exit 1; }
[ -x "$kvor" ] || { echo "no program at $kvor: build first" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
printf '\r\nA\r\n16\r\n' >kvor.cfg
printf '{Esc}q' >keys.txt
echo "Libraries mapped by a headless run (the dynamic loader's own included):"
LD_DEBUG=libs "$kvor" --headless --keys=keys.txt 2>&1 >/dev/null | sed -n 's/.*calling init: /  /p'
hyperfine --shell=none --warmup 20 --runs 500 "$kvor --headless --keys=keys.txt"
# What the program costs before it does anything, beside a process that does nothing.
hyperfine --shell=none --warmup 20 --runs 500 "$kvor --version" /bin/true
