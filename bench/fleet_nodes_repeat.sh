#!/usr/bin/env bash
# How often fleet --check judges the throttled node of the four-node Slurm
# test, and how often the healthy nodes beside it (as "one size" or judged):
# runs tests/slurm/fleet_nodes_test.sh RUNS times with LOAD busy loops
# beside it (unpinned, so that they share the nodes' processors now and
# then), and prints each run's verdict line, the load average and a tally.
# Run by hand, as root: bench/fleet_nodes_repeat.sh BUILD_FOLDER [RUNS] [LOAD]
set -euo pipefail
build=$(realpath "$1")
runs=${2:-20}
load=${3:-4}
test=$(dirname "$0")/../tests/slurm/fleet_nodes_test.sh
work=$(mktemp -d /tmp/zyntrel_fleet_repeat_XXXXXX)
loops=()
stop() {
  local pid
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop EXIT
for _ in $(seq "$load"); do
  yes >/dev/null &
  loops+=($!)
done
passed=0 failed=0 skipped=0 slowJudged=0 healthyJudged=0 healthyOneSize=0 seconds=0
for k in $(seq "$runs"); do
  status=0
  started=$SECONDS
  "$test" "$build" >"$work/out" 2>&1 || status=$?
  seconds=$((seconds + SECONDS - started))
  verdict=$(grep '^fleet --check: ' "$work/out" || true)
  echo "run $k: status $status, $((SECONDS - started)) s, load $(cut -d' ' -f1 /proc/loadavg): ${verdict:-no verdict}"
  case $status in
    0) passed=$((passed + 1)) ;;
    77) skipped=$((skipped + 1)) ;;
    *) failed=$((failed + 1)); tail -n 20 "$work/out" | sed 's/^/    /' ;;
  esac
  [ -n "$verdict" ] || continue
  slowJudged=$((slowJudged + 1))
  judged=$(sed -E 's/.*healthy nodes judged: ([0-9]+).*/\1/' <<<"$verdict")
  one=$(sed -E 's/.*at one size: ([0-9]+).*/\1/' <<<"$verdict")
  [ "$judged" = 0 ] || healthyJudged=$((healthyJudged + 1))
  [ "$one" = 0 ] || healthyOneSize=$((healthyOneSize + 1))
done
echo "$runs runs beside $load busy loops, $((seconds / runs)) s each on average: $passed passed, $failed failed, $skipped skipped"
echo "the throttled node judged in $slowJudged; a healthy node judged in $healthyJudged, at one size (not judged) in $healthyOneSize"
