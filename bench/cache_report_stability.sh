#!/usr/bin/env bash
# How stable the cache block is from run to run: N default runs of
# zyntrel-batch, each probed, pinned to one processor, and for each statement
# of their blocks (each level's edge, each level's reach, each drop with its
# cause) the number of runs that made it. Then the two figures the probe is
# held to: how many runs put L1's and L2's edges within a quarter octave of
# their median over the runs, and how many put L2's reach at 128 KB.
#   bench/cache_report_stability.sh [N [CPU [BATCH]]]
# N defaults to 20, CPU to the last processor this shell may use, BATCH to
# build/app/zyntrel-batch. Other programs running meanwhile move the shared
# last level and its drops: the machine's load is printed first.
set -euo pipefail
runs=${1:-20}
cpu=${2:-$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')}
batch=$(realpath "${3:-build/app/zyntrel-batch}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

echo "$runs default runs on processor $cpu; load before: $(uptime | sed 's/.*load average: //')"
for ((k = 1; k <= runs; k++)); do
  "$batch" run --yes --cpu "$cpu" --log "$work/log.txt" --json "$work/run$k.json" >"$work/run$k.out" 2>"$work/run$k.err" ||
    { echo "run $k failed:"; cat "$work/run$k.err"; exit 1; }
  grep -q 'this run was disturbed' "$work/run$k.err" && echo "run $k disturbed: $(sed -n 's/.*disturbed: //p' "$work/run$k.err")"
done
echo "load after: $(uptime | sed 's/.*load average: //')"

# The statements of one run's block, one a line:
#   "L2 edge at 861-939 KB", "L2 plateau held to 736 KB", "SP 8K: cache, leaves L1".
statements() {
  sed -n '/^Caches of /,$p' "$1" | awk '
    /^  L[0-9] / {
      level = $1
      edge = $0; sub(/^[^,]*(, shared by [0-9]+ processors)?, /, "", edge); sub(/[:(].*/, "", edge); sub(/ +$/, "", edge)
      print level " " edge
      reach = $0; sub(/.*: this run(.s)? /, "", reach); sub(/[;,(].*/, "", reach); sub(/ +$/, "", reach)
      print level " " reach
    }
    /^  [SD]P [0-9]+K: / {
      drop = $1 " " $2; cause = $0; sub(/.*\(working set [^)]*\): /, "", cause)
      print drop " " cause
    }'
}
for ((k = 1; k <= runs; k++)); do statements "$work/run$k.out" | sort -u; done | sort | uniq -c | sort -k2,2 -k1,1nr |
  awk -v n="$runs" '{ count = $1; $1 = ""; printf "%3d/%d %s\n", count, n, substr($0, 2) }'

# Each level's edge as the geometric middle of its interval, against the
# median of the runs; L2's reach from the JSON's effectiveBytes. The probe's
# sizes lie 8 to the octave, rounded to whole lines, so a quarter octave is
# two of its steps give or take a hair: 0.01 octave is that hair.
for level in 1 2; do
  for ((k = 1; k <= runs; k++)); do
    jq -r --argjson l "$level" '.probe.levels[] | select(.level == $l) | .edgeBytes // [0, 0] | (.[0] * .[1]) | sqrt' \
      "$work/run$k.json"
  done | sort -g | awk -v level="$level" -v n="$runs" '
    { middle[NR] = $1 }
    END {
      median = NR % 2 ? middle[(NR + 1) / 2] : sqrt(middle[NR / 2] * middle[NR / 2 + 1])
      near = 0
      for (k = 1; k <= NR; k++) if (middle[k] > 0 && (l = log(middle[k] / median) / log(2)) <= 0.26 && l >= -0.26) near++
      printf "L%d edge within a quarter octave of its median (%.0f KB): %d/%d runs\n", level, median / 1024, near, n
    }'
done
for ((k = 1; k <= runs; k++)); do jq -r '.caches[] | select(.level == 2 and .type != "Instruction") | .effectiveBytes // 0' "$work/run$k.json"; done |
  awk -v n="$runs" '$1 == 131072 { hit++ } END { printf "L2 reach 128 KB: %d/%d runs\n", hit, n }'
