#!/bin/sh
# The whole program beside Vim (Debian's `vim` package), timed with hyperfine in one run:
#  - typing: 300 lines of 49 characters (14,999 keys with the Enters), saved with F7 and
#    quit, headless, in layout B (whose keys are those of the Russian typewriter); beside Vim
#    in Ex mode typing the same keys through its russian-jcuken keymap, which puts the same
#    letters on them, and writing the file. Both must have written the same text: the saved
#    file, converted to UTF-8 by kvor-convert, byte for byte as Vim's;
#  - start: a headless run that quits at once ({Esc}q), beside `vim -es -c q`.
# Each comparison runs ROUNDS times (default 3), the two commands one after the other in
# each round; every round prints both medians and their ratio, and the last line the median
# of the rounds' ratios. Run from the repository root after a build:
#   bench/vim_compare.sh [BUILD_DIR] [ROUNDS]
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
kvor="$build/src/main/kvor"
convert="$build/tools/convert/kvor-convert"
for tool in hyperfine vim python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (make bench installs it)" >&2; exit 1; }
done
for program in "$kvor" "$convert"; do
  [ -x "$program" ] || { echo "no program at $program: build first" >&2; exit 1; }
done
vim -u NONE -N -i NONE -n -es -c 'if globpath(&rtp, "keymap/russian-jcuken.vim") == "" | cquit | endif' -c q ||
  { echo "Vim has no russian-jcuken keymap (Debian's vim-runtime)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Layout B, the page of 16 lines: no questions at the start.
printf '\r\nB\r\n16\r\n' >kvor.cfg
# The same 300 lines as editor_typing_process.sh: letters and the punctuation keys that the
# layouts turn into letters.
python3 - <<'PY'
import random
random.seed(7)
lines = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz,.;[]') for _ in range(49))
         for _ in range(300)]
with open('text.txt', 'w') as text:
    text.write('\n'.join(lines) + '\n')
with open('typing.keys', 'w') as keys:
    keys.write('{Enter}'.join(lines) + '{F7}typed.txt{Enter}{Down}{Esc}q')
with open('quit.keys', 'w') as keys:
    keys.write('{Esc}q')
PY
# Vim types the lines as keys (feedkeys with 't': as if typed, so the keymap's language
# mappings apply), Enter between them, then writes the file and quits.
cat >typing.vim <<'VIM'
set encoding=utf-8
set keymap=russian-jcuken
call feedkeys("i" . join(readfile('text.txt'), "\r") . "\<Esc>", 'tx')
write! typed-by-vim.txt
qall!
VIM

kvor_typing="$kvor --headless --keys=typing.keys"
vim_typing="vim -u NONE -N -i NONE -n -es -S typing.vim"
kvor_start="$kvor --headless --keys=quit.keys"
vim_start="vim -u NONE -N -i NONE -n -es -c q"

# Both sides must have done the same work: Vim's file of 300 Cyrillic lines, and the text
# that kvor saved, in UTF-8, the same bytes.
$kvor_typing >/dev/null
$vim_typing
[ "$(wc -l <typed-by-vim.txt)" -eq 300 ] || { echo "Vim did not write its 300 lines" >&2; exit 1; }
grep -q 'ж' typed-by-vim.txt || { echo "Vim's keymap did not apply" >&2; exit 1; }
[ -s typed.txt ] || { echo "kvor did not save typed.txt" >&2; exit 1; }
"$convert" --to-utf8 typed.txt typed-by-kvor.txt
cmp -s typed-by-kvor.txt typed-by-vim.txt || {
  echo "kvor and Vim typed different texts (typed-by-kvor.txt, typed-by-vim.txt):" >&2
  diff typed-by-kvor.txt typed-by-vim.txt | head -n 6 >&2
  exit 1
}

# compare NAME RUNS KVOR_COMMAND VIM_COMMAND
compare() {
  name=$1
  runs=$2
  round=1
  : >"ratios-$name"
  while [ "$round" -le "$rounds" ]; do
    # hyperfine's own words (its warnings of outliers on a busy machine) only if it fails.
    hyperfine --shell=none --warmup 5 --runs "$runs" --style none \
      --export-json "$name.json" "$3" "$4" >hyperfine.log 2>&1 || { cat hyperfine.log >&2; exit 1; }
    python3 - "$name" "$round" "$name.json" >>"ratios-$name" <<'PY'
import json, sys
name, round_, path = sys.argv[1:4]
kvor, vim = (r['median'] * 1000 for r in json.load(open(path))['results'])
print(f'{kvor / vim:.3f}')
print(f'{name} round {round_}: kvor {kvor:.2f} ms, vim {vim:.2f} ms, ratio {kvor / vim:.2f}',
      file=sys.stderr)
PY
    round=$((round + 1))
  done
  python3 - "$name" "ratios-$name" <<'PY'
import statistics, sys
ratios = [float(line) for line in open(sys.argv[2])]
print(f'{sys.argv[1]}: median ratio kvor / vim over {len(ratios)} rounds: '
      f'{statistics.median(ratios):.2f}')
PY
}

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
  "$(awk '/^MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
compare typing 30 "$kvor_typing" "$vim_typing" 2>&1
compare start 300 "$kvor_start" "$vim_start" 2>&1
