#!/usr/bin/env bash
# Whether the "disturbed" verdict tells a disturbed run: N quiet runs of
# zyntrel-batch pinned to one processor, and N beside a memory-streaming load
# on LOADERS other processors that share its last-level cache, alternately.
# A run is slowed when the sum of its sizes' minimum times is at least 20%
# above the best of the quiet runs; it prints each run, then
#   slowed runs flagged: A/B    (runs at least 20% slower that said disturbed)
#   quiet runs flagged: C/D
#   bench/disturbed_bench.sh [N [CPU [LOADERS [BATCH]]]]
# N defaults to 10, CPU to the last processor this shell may use, LOADERS to
# 2, BATCH to build/app/zyntrel-batch. Each loader reads /dev/zero into a
# 64 MB buffer over and over: the kernel clears the buffer, a stream of
# writes through the shared cache to memory. The runs are --no-probe: the
# probe comes after the timed steps and changes none of their figures.
# Other programs on the machine make "quiet" less quiet: the load is printed.
set -euo pipefail
runs=${1:-10}
cpu=${2:-$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')}
loaders=${3:-2}
batch=$(realpath "${4:-build/app/zyntrel-batch}")
work=$(mktemp -d)
pids=()
stop_load() {
  [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
  [ ${#pids[@]} -eq 0 ] || wait "${pids[@]}" 2>/dev/null || true
  pids=()
}
trap 'stop_load; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# The processors of the last-level cache of CPU, as numbers, CPU left out.
index=$(printf "%s\n" /sys/devices/system/cpu/cpu"$cpu"/cache/index* | sort -V | tail -1)
sharers=$(awk -F, '{ for (i = 1; i <= NF; i++) { n = split($i, r, "-"); for (c = r[1]; c <= r[n]; c++) print c } }' \
  "$index/shared_cpu_list" | grep -vx "$cpu" | head -n "$loaders" | tr '\n' ' ')
echo "processor $cpu; its last-level cache $(cat "$index/size") shared with $(cat "$index/shared_cpu_list"); loaders on: $sharers"
echo "load before: $(uptime | sed 's/.*load average: //')"

start_load() {
  for c in $sharers; do
    taskset -c "$c" dd if=/dev/zero of=/dev/null bs=64M count=1000000 2>/dev/null &
    pids+=($!)
  done
  sleep 0.5
}

# run KIND K: one run; prints "KIND K TOTAL_MS FLAGGED".
run() {
  local json=$work/$1$2.json err=$work/$1$2.err
  "$batch" run --yes --no-probe --cpu "$cpu" --log "$work/log.txt" --json "$json" >/dev/null 2>"$err"
  local total flagged
  total=$(jq '[.sp[], .dp[] | .minimumMs // 0] | add' "$json")
  flagged=$(grep -c 'this run was disturbed' "$err" || true)
  echo "$1 $2 $total $flagged $(jq -c '.noise | [.neighbourBusyShare, .reasons]' "$json")"
}
for ((k = 1; k <= runs; k++)); do
  run quiet "$k"
  start_load
  run loaded "$k"
  stop_load
done >"$work/runs.txt"
echo "load after: $(uptime | sed 's/.*load average: //')"

awk '
  { kind[NR] = $1; total[NR] = $3; flagged[NR] = $4; rest = ""; for (i = 5; i <= NF; i++) rest = rest " " $i; noise[NR] = rest
    if ($1 == "quiet" && (best == "" || $3 < best)) best = $3 }
  END {
    for (k = 1; k <= NR; k++) {
      slowed = total[k] >= 1.2 * best
      printf "%-6s %8.2f ms %+6.1f%%%s%s  %s\n", kind[k], total[k], 100 * (total[k] / best - 1),
             slowed ? " slowed" : "       ", flagged[k] ? " flagged" : "        ", noise[k]
      if (slowed) { slow++; slowFlagged += flagged[k] }
      if (kind[k] == "quiet") { quiet++; quietFlagged += flagged[k] }
    }
    printf "slowed runs flagged: %d/%d (at least 20%% slower than the quiet best, %.2f ms)\n", slowFlagged, slow, best
    printf "quiet runs flagged: %d/%d\n", quietFlagged, quiet
  }' "$work/runs.txt"
