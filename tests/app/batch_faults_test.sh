#!/usr/bin/env bash
# Bad input as a user meets it, typed into bash over real files, pipes and a
# terminal: batch_faults_test.sh ZYNTREL_BATCH TEST_DATA
# Each case is one command line, the status it ends with, its stderr byte for
# byte, and its stdout: a text, or what another command line prints. Last, a
# run cancelled with Esc on a terminal (tmux) leaves the files its exports
# name as they were.
set -u
batch=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d /tmp/zyntrel_faults_XXXXXX)
socket=$work/tmux.sock
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The program under the name a user types.
mkdir "$work/bin"
ln -s "$batch" "$work/bin/zyntrel-batch"
export PATH=$work/bin:$PATH
cd "$work" || exit 1
cp "$data/reader_seven_digits.txt" seven.txt
mkdir out
cp "$data"/fleet_rack_[abc].txt "$data/fleet_old.txt" out/
cp "$data/fleet_rack_a.txt" out/$'\xff.txt' # a log of a name that is no text

# check NAME STATUS STDERR STDOUT COMMAND: STDOUT is the text expected, or
# @COMMAND for what that command line prints.
check() {
  local name=$1 status=$2 err=$3 out=$4 command=$5 got
  bash -c "$command" >"$work/out.txt" 2>"$work/err.txt"
  got=$?
  [ "$got" = "$status" ] || fail "$name: status $got, not $status: $command"
  [ "$(cat "$work/err.txt")" = "$err" ] || fail "$name: stderr is '$(cat -v "$work/err.txt")', not '$err'"
  if [ "${out:0:1}" = @ ]; then out=$(bash -c "${out:1}" 2>/dev/null); fi
  [ "$(cat "$work/out.txt")" = "$out" ] || fail "$name: stdout is '$(cat -v "$work/out.txt")', not '$out'"
}

seven_table="   K  SP min ms  DP min ms
   1    1000000      0.004
   2      0.013      0.013
   4      0.026      0.026
   8      0.051      0.051
  16    9999999    2000000
  32      0.206      0.206
  64      0.412      0.412
 128      0.824      0.824
 256       1.65       1.65
 512       3.29       3.29
1024    1234567    9999999"
# The passes of SP 1K, 16K and 1024K and their spread, from the JSON.
seven_json='[1,[1000000,1000000,1000000],0]
[16,[9999999,9999999,9999999],0]
[1024,[1234567,1234567,1234567],0]'
pick='jq -c ".sp[] | select(.sizeK == (1, 16, 1024)) | [.sizeK, .passesMs, .spread]"'
usage=" is not UTF-8 text; name files in UTF-8
Try 'zyntrel-batch --help'."

check zero_device 1 "/dev/zero: Cannot open graph log file (larger than 256 MiB)" "" \
  'zyntrel-batch show /dev/zero'
check zero_pipe 1 "/dev/stdin: Cannot open graph log file (larger than 256 MiB)" "" \
  'head -c 268435457 /dev/zero | zyntrel-batch show /dev/stdin'
check seven_digits 0 "" "$seven_table" \
  'zyntrel-batch show seven.txt'
check seven_digits_piped 0 "" "$seven_table" \
  'cat seven.txt | zyntrel-batch show /dev/stdin'
check seven_digits_json 0 "" "$seven_json" \
  "zyntrel-batch show seven.txt --json - | $pick"
check seven_digits_json_file 0 "" "$seven_json" \
  "zyntrel-batch show <(cat seven.txt) --json seven.json >/dev/null && $pick seven.json"
check name_not_text 2 "zyntrel-batch: argument 2 (esc\\x1b[31mred"$'\xef\xbf\xbd'".txt)$usage" "" \
  "zyntrel-batch table \$'esc\\x1b[31mred\\xff.txt'"
check fleet_name_not_text 1 "out/"$'\xef\xbf\xbd'".txt: Cannot open graph log file (the name is not UTF-8 text)" \
  "@zyntrel-batch fleet out/fleet_*.txt" \
  'zyntrel-batch fleet out/*.txt'
check fleet_name_not_text_csv 1 "out/"$'\xef\xbf\xbd'".txt: Cannot open graph log file (the name is not UTF-8 text)" \
  "@zyntrel-batch fleet out/fleet_*.txt --csv -" \
  'set -o pipefail; zyntrel-batch fleet out/*.txt --csv - | cat'

# A run cancelled with Esc on a terminal: status 130, no log entry, and the
# files of its exports as an earlier run left them, each named on stderr.
command -v tmux >/dev/null || {
  fail "tmux is not installed (scripts/install-deps.sh installs it)"
  exit 1
}
exports=(run.json graph.png plot.svg)
for file in "${exports[@]}"; do echo "an earlier run's $file" >"$file"; done
tmux -S "$socket" new-session -d -s t -x 160 -y 40 \
  "cd '$work' && zyntrel-batch run --log runs.txt --yes --passes 12 --json run.json --png graph.png --plot plot.svg \
   2>err.txt; echo \$? >status; sleep 600"
end=$((SECONDS + 60))
until grep -q " pass " err.txt 2>/dev/null || [ $SECONDS -ge $end ]; do sleep 0.02; done
tmux -S "$socket" send-keys -t t Escape
until [ -s status ] || [ $SECONDS -ge $end ]; do sleep 0.02; done
[ "$(cat status 2>/dev/null)" = 130 ] || fail "cancelled: status '$(cat status 2>/dev/null)', not 130"
[ ! -e runs.txt ] || fail "cancelled: the run wrote a log entry"
for file in "${exports[@]}"; do
  echo "an earlier run's $file" | cmp -s - "$file" || fail "cancelled: $file was replaced"
done
expected="run.json: Not written (run cancelled)
graph.png: Not written (run cancelled)
plot.svg: Not written (run cancelled)"
[ "$(tail -n 3 err.txt)" = "$expected" ] || fail "cancelled: stderr ends '$(tail -n 4 err.txt)'"
tail -n 4 err.txt | head -n 1 | grep -Eq '^[SD]P [0-9]+K pass [0-9]+/12 cancelled ' ||
  fail "cancelled: no progress line that says where: '$(tail -n 4 err.txt)'"

[ "$failures" = 0 ] || exit 1
echo "batch_faults_test: all cases passed"
