#!/bin/sh
# Times the kvor program as a whole process with hyperfine: a headless run that starts,
# reads its configuration and a one-key script, and quits at once. Most of such a run is
# the dynamic loader's work, so it shows what the program maps at start.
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
printf '{Esc}' >keys.txt
echo "Libraries mapped by a headless run:"
LD_DEBUG=libs "$kvor" --headless --keys=keys.txt 2>&1 >/dev/null | grep -c 'calling init'
hyperfine --shell=none --warmup 20 --runs 500 "$kvor --headless --keys=keys.txt"
