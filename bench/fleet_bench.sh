#!/usr/bin/env bash
# zyntrel-batch fleet and table over logs of many entries: wall time and peak
# memory of whole processes, in one group, in n/3 and in n.
#
# Makes, in a scratch folder, logs of 1,000 / 10,000 / 100,000 entries (or
# the counts given) in the format the program writes: docs/run.txt's entry
# (1K to 1024K, 5 passes, about 1.9 KB) repeated, each with a processor line
# of its own. "1 group": one Model Code, clocks 2596 to 2598 MHz, one group.
# "n/3 groups": the Model Code changes every 3 entries, so that every group
# has the 3 entries a median needs and every size is judged. "n groups": a
# Model Code of its own for every entry, so no group judges. One entry in 25
# is 30% slower in double precision from 256K, so that the first two have
# outliers to sort and print.
#
# Each command runs once per log (or the best of REPEAT runs) under
# /usr/bin/time: its wall time, its peak resident memory, and that less the
# same command's over an empty log, also over the log's bytes.
#
#   bench/fleet_bench.sh [-r REPEAT] [-p PROGRAM] [-t SECONDS] [ENTRIES...]
#   (default: 1 run, build/app/zyntrel-batch, no time limit, 1000 10000 100000)
# -t ends a command that runs longer (its row says "killed").
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
repeat=1
program=$root/build/app/zyntrel-batch
limit=0
while getopts "r:p:t:" option; do
  case $option in
    r) repeat=$OPTARG ;;
    p) program=$(realpath "$OPTARG") ;;
    t) limit=$OPTARG ;;
    *) echo "usage: bench/fleet_bench.sh [-r REPEAT] [-p PROGRAM] [-t SECONDS] [ENTRIES...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 100000)
[ -x "$program" ] || { echo "fleet_bench: no program $program (scripts/build.sh normal)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "fleet_bench: needs /usr/bin/time (Debian's time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zyntrel-fleet-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# make_log ENTRIES PER_GROUP FILE: docs/run.txt's entry ENTRIES times, the
# Model Code changing every PER_GROUP entries (0: never).
make_log() {
  awk -v entries="$1" -v per="$2" '
    # A time as the log writes it: 7 wide, 3 decimals below 1 ms, 2 below
    # 10, 1 below 100, whole above.
    function field(ms) {
      if (ms < 1) return sprintf("%7.3f", ms)
      if (ms < 10) return sprintf("%7.2f", ms)
      if (ms < 100) return sprintf("%7.1f", ms)
      return sprintf("%7.0f", ms)
    }
    { line[++n] = $0 }
    END {
      # The entry twice: as it is, and slowed 30% in double precision from 256K.
      for (k = 1; k <= n; k++) {
        if (line[k] ~ /Double Precision/) dp = 1
        if (line[k] ~ /^  CPU /) cpu = k
        slow[k] = line[k]
        if (dp && line[k] ~ /^ *[0-9]+ +[0-9.]+/) {
          split(line[k], f, " ")
          if (f[1] + 0 >= 256) {
            text = sprintf("%5d", f[1])
            for (j = 2; j in f; j++) text = text field(f[j] * 1.3)
            slow[k] = text
          }
        }
      }
      for (e = 0; e < entries; e++) {
        model = per > 0 ? int(e / per) + 1 : 1
        slowed = e % 25 == 1
        for (k = 1; k <= n; k++) {
          if (k == cpu)
            printf "  CPU AuthenticAMD, Features Code 178BFBFD, Model Code %08X, %d MHz\n", model, 2596 + e % 3
          else
            print slowed ? slow[k] : line[k]
        }
      }
    }' "$root/docs/run.txt" >"$3"
}

# measure FILE ARGS...: runs the program in the scratch folder REPEAT times;
# prints the best wall time and the largest peak RSS in KB, "killed" for the
# time when the limit ended it.
measure() {
  local best="" peak=0 r seconds kb status
  for ((r = 0; r < repeat; r++)); do
    status=0
    if [ "$limit" != 0 ]; then
      (cd "$work" && /usr/bin/time -f "%e %M" -o "$work/time.out" timeout "$limit" "$program" "$@" \
        >/dev/null 2>"$work/stderr.txt") || status=$?
    else
      (cd "$work" && /usr/bin/time -f "%e %M" -o "$work/time.out" "$program" "$@" \
        >/dev/null 2>"$work/stderr.txt") || status=$?
    fi
    read -r seconds kb < <(grep -E '^[0-9.]+ [0-9]+$' "$work/time.out")
    [ "$status" = 124 ] && { echo "killed $kb"; return; }
    [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }' && best=$seconds
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$best $peak"
}

# The commands, each with its output files in the scratch folder; the log is
# the last argument.
commands=("fleet" "fleet --json out.json" "fleet --csv out.csv" "table" "table --csv out.csv")

: >"$work/empty.txt"
declare -A emptyKB
for command in "${commands[@]}"; do
  # shellcheck disable=SC2086  # the command's words
  read -r _ kb < <(measure $command empty.txt)
  emptyKB[$command]=$kb
done

printf '%s, %d run(s) each, load %s\n' "$program" "$repeat" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%8s  %-10s  %8s  %-20s  %8s  %8s  %8s  %6s\n' entries groups "log MB" command seconds "peak MB" "less MB" "x log"
for entries in "${counts[@]}"; do
  for layout in one thirds each; do
    case $layout in
      one) per=0 groups=1 ;;
      thirds) per=3 groups=$(((entries + 2) / 3)) ;;
      each) per=1 groups=$entries ;;
    esac
    make_log "$entries" "$per" "$work/log.txt"
    bytes=$(stat -c %s "$work/log.txt")
    for command in "${commands[@]}"; do
      # shellcheck disable=SC2086
      read -r seconds kb < <(measure $command log.txt)
      awk -v n="$entries" -v g="$groups" -v bytes="$bytes" -v c="$command" -v s="$seconds" -v kb="$kb" \
        -v empty="${emptyKB[$command]}" 'BEGIN {
          less = (kb - empty) * 1024
          printf "%8d  %-10s  %8.1f  %-20s  %8s  %8.1f  %8.1f  %6.2f\n", n, g == 1 ? "1" : g, bytes / 1e6, c, s,
            kb * 1024 / 1e6, less / 1e6, less / bytes
        }'
      rm -f "$work/out.json" "$work/out.csv"
    done
  done
done
printf 'empty log: '
for command in "${commands[@]}"; do printf '%s %.1f MB; ' "$command" "$(awk -v kb="${emptyKB[$command]}" 'BEGIN { print kb * 1024 / 1e6 }')"; done
printf '\n'
