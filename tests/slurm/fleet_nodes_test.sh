#!/usr/bin/env bash
# The installed zyntrel-fleet.sbatch on a Slurm cluster of four nodes built
# on this machine (cluster.sh: each slurmd with a network namespace, a host
# name and processors of its own), as an operator runs it unattended:
#   - on three nodes, one of them held to a quarter of a processor in 4 ms
#     periods, every node writes one run under its node's name, pictures of
#     its own included, and every line of the job's output says whose it is;
#   - on all four, the node without the program and whose OUTDIR is a folder
#     of its own is named with both reasons before the benchmark runs, the
#     others run, and the job fails;
#   - scontrol requeue of that finished job runs it again into files of the
#     attempt's own, its nodes listed again: every file holds one run;
#   - fleet --check of the three runs names the throttled node (status 4),
#     and of the four-node job's attempts lists node4 with no result.
# Healthy nodes that fleet judges beside the throttled one are counted and
# reported, not failed: the processors of a machine's tests beside this one
# (or of a VM) can truly differ, and the machine's noise is for bench/ to
# measure.
#   fleet_nodes_test.sh BUILD_FOLDER
# It runs as root, as CI runs the suite; as another user, or where
# namespaces or a processor quota cannot be made, it skips (77).
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the Slurm test makes network namespaces and starts slurmd and slurmctld, which run jobs as root; this suite runs as uid $(id -u)"
  exit 77
fi
here=$(dirname "$0")
# shellcheck source=cluster.sh
source "$here"/cluster.sh
# shellcheck source=scaffold.sh
source "$here"/scaffold.sh
# shellcheck source=throttle.sh
source "$here"/throttle.sh
started=$SECONDS
scaffold_begin "$1" munged mungekey slurmctld slurmd sbatch scontrol ip unshare taskset mount python3
scaffold_cleanup+=(throttle_remove)
prefix=$tmp/prefix

# node3 gets a quarter of a processor: 1 ms in each 4 ms (a quota is 1 ms at
# least, and the fastest pass slips through the gaps of a coarser throttle).
throttle_make "zyntrel-$(basename "$tmp")" 1000 4000 || cluster_skip "no processor quota for a node: $throttle_reason"
cluster_node_cgroup[3]=$throttle_procs
# node4 has no program, and an OUTDIR b of its own.
mkdir -p "$tmp/submit/b"
cluster_node_hidden[4]=$prefix/bin$'\n'$tmp/submit/b
cluster_start_nodes "$tmp/cluster" 4

cd "$tmp/submit"
submit() {
  cluster env ZYNTREL_BATCH="$batch" PATH=/usr/sbin:/usr/bin:/sbin:/bin sbatch --parsable "$@" | cut -d';' -f1
}
record() { cluster scontrol --oneliner show job "$1"; }
# ended JOB [RESTARTS]: the job has ended, after that many restarts.
ended() {
  local shown
  shown=$(record "$1") || return 1
  grep -q " Restarts=${2:-0} " <<<"$shown" &&
    ! grep -qE 'JobState=(PENDING|CONFIGURING|RUNNING|COMPLETING|SUSPENDED|REQUEUED|RESIZING|SIGNALING|STAGE_OUT)' <<<"$shown"
}
state() {
  local shown
  shown=$(record "$1")
  echo "$(grep -oE 'JobState=[^ ]+' <<<"$shown") $(grep -oE ' ExitCode=[^ ]+' <<<"$shown" | tr -d ' ')"
}
# listing FOLDER: its files, hidden ones too, in one line.
listing() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' '; }
# one_run LOG: the log holds one entry.
one_run() { [ "$(grep -c '^     Zyntrel Test' "$1")" = 1 ] || fail "$1 holds $(grep -c '^     Zyntrel Test' "$1") entries, not 1"; }

# 1. Three nodes, node3 throttled, each with the pictures that were asked for.
a=$(submit --nodes=3 --exclude=node4 "$script" a --max 1024 --passes 3 --plot p.svg --png g.png --bmp b.bmp) ||
  fail "sbatch of the three-node job"
cluster_wait 150 "the end of job $a" ended "$a"
[ "$(state "$a")" = "JobState=COMPLETED ExitCode=0:0" ] || fail "job $a on three nodes: $(state "$a")"
[ "$(cat "a/$a.nodes")" = $'node1\nnode2\nnode3' ] || fail "a/$a.nodes: $(cat "a/$a.nodes")"
expected="$a.nodes "
for k in 1 2 3; do
  for suffix in .bmp .graph.png .json .plot.svg .txt; do expected+="node$k-$a$suffix "; done
done
[ "$(listing a)" = "$expected" ] || fail "a/ holds $(listing a), not $expected"
[ "$(listing .)" = "a b slurm-$a.out " ] || fail "the submit folder holds $(listing .)"
for k in 1 2 3; do
  one_run "a/node$k-$a.txt"
  python3 - "a/node$k-$a.json" "$PWD/a/node$k-$a.txt" "${cluster_node_cpus[k]}" <<'PY' || fail "a/node$k-$a.json"
import json, sys
run = json.load(open(sys.argv[1]))
settings = run["settings"]
assert run["completed"] is True, run["completed"]
assert (settings["passes"], settings["maxK"]) == (3, 1024), settings
assert str(settings["cpu"]) in sys.argv[3].split(","), "cpu %r, not one of the node's %s" % (settings["cpu"], sys.argv[3])
assert settings["logFile"] == sys.argv[2], settings["logFile"]
PY
  grep -q "^node$k:    K  SP min ms  DP min ms\$" "slurm-$a.out" || fail "slurm-$a.out has no table of node$k"
done
unlabelled=$(grep -vE '^(node[123]|zyntrel-fleet\.sbatch|srun): ' "slurm-$a.out") || true
[ -z "$unlabelled" ] || fail "lines of slurm-$a.out that say not whose they are: $unlabelled"
periods=$(throttle_periods)
[ "$periods" -gt 0 ] || fail "node3's quota never held it back (nr_throttled $periods)"
# check_fleet STATUS LINE... -- FLEET_ARGUMENTS...: fleet --check ends with
# STATUS, and its report holds each LINE as a whole line.
check_fleet() {
  local want=$1 status=0 line
  shift
  local lines=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do lines+=("$1"); shift; done
  shift
  "$batch" fleet --check "$@" >"$tmp/fleet.out" 2>"$tmp/fleet.err" || status=$?
  [ "$status" = "$want" ] || { cat "$tmp/fleet.out" "$tmp/fleet.err"; fail "fleet --check $* ended with $status, not $want"; }
  for line in "${lines[@]}"; do
    grep -qxF -- "$line" "$tmp/fleet.out" || { cat "$tmp/fleet.out"; fail "fleet --check $* does not say: $line"; }
  done
}
# The throttled node is judged, whatever else is; every node has its result.
check_fleet 4 "a/$a.nodes: 3 nodes, each with a result" -- a/*.txt --json "$tmp/fleet.json"
grep -qE '^node3: slower in 1 of 1 run \(worst [SD]P [0-9]+K [0-9.]+x\)$' "$tmp/fleet.out" ||
  { cat "$tmp/fleet.out"; fail "fleet --check does not judge the throttled node3 an outlier"; }
grep -E '^node[0-9]+: ' "$tmp/fleet.out" || true
python3 - "$tmp/fleet.json" "$periods" <<'PY' || fail "the fleet report of job $a"
import json, sys
report = json.load(open(sys.argv[1]))
sizes = {entry["node"]: entry["slowerSizes"] or 0 for entry in report["entries"]}
judged = [n for n in ("node1", "node2") if sizes[n] >= 2]
one = [n for n in ("node1", "node2") if sizes[n] == 1]
print("fleet --check: node3 judged, slower at %d sizes (throttled in %s periods); healthy nodes judged: %d%s, "
      "at one size: %d%s" % (sizes["node3"], sys.argv[2], len(judged),
                             "".join(" (%s at %d sizes)" % (n, sizes[n]) for n in judged), len(one),
                             "".join(" (%s)" % n for n in one)))
PY

# 2. All four nodes: node4 fails the check, named before any benchmark output.
b=$(submit --nodes=4 "$script" b --max 16 --passes 1) || fail "sbatch of the four-node job"
cluster_wait 120 "the end of job $b" ended "$b"
[ "$(state "$b")" = "JobState=FAILED ExitCode=127:0" ] ||
  fail "job $b with a node without the program should fail with 127: $(state "$b")"
nodes=$'node1\nnode2\nnode3\nnode4'
[ "$(cat "b/$b.nodes")" = "$nodes" ] || fail "b/$b.nodes: $(cat "b/$b.nodes")"
reason="zyntrel-fleet.sbatch: node4: no run there: ZYNTREL_BATCH=$batch: not found; $PWD/b: not the folder of the batch step's node"
named=$(grep -nF "$reason" "slurm-$b.out" | cut -d: -f1) || fail "slurm-$b.out does not name node4 and both its reasons"
first_run=$(grep -nE '^node[1-3]: ' "slurm-$b.out" | head -n 1 | cut -d: -f1) || true
if [ -z "$first_run" ] || [ "$named" -ge "$first_run" ]; then
  fail "slurm-$b.out names node4 at line $named, not before the benchmark's first line (${first_run:-none})"
fi
expected="$b.nodes "
for k in 1 2 3; do expected+="node$k-$b.json node$k-$b.txt "; done
[ "$(listing b)" = "$expected" ] || fail "b/ holds $(listing b), not $expected"
# The node without a log is listed with no result, and fails the check.
check_fleet 4 "b/$b.nodes: 4 nodes, 3 with a result" "  node4: no result (no log)" -- b/*.txt

# 3. The finished job requeued (it runs again once its credentials have
# expired, 10 s in this cluster): the rerun writes files of its own, and
# every file holds one run.
cluster scontrol requeue "$b" || fail "scontrol requeue $b"
cluster_wait 120 "the end of job $b's rerun" ended "$b" 1
[ "$(state "$b")" = "JobState=FAILED ExitCode=127:0" ] || fail "job $b's rerun: $(state "$b")"
[ "$(cat "b/$b.r1.nodes")" = "$nodes" ] || fail "b/$b.r1.nodes: $(cat "b/$b.r1.nodes")"
[ "$(cat "b/$b.nodes")" = "$nodes" ] || fail "the rerun changed b/$b.nodes: $(cat "b/$b.nodes")"
expected="$b.nodes $b.r1.nodes "
for k in 1 2 3; do expected+="node$k-$b.json node$k-$b.r1.json node$k-$b.r1.txt node$k-$b.txt "; done
[ "$(listing b)" = "$expected" ] || fail "b/ holds $(listing b), not $expected"
for log in b/*.txt; do one_run "$log"; done
[ "$(grep -cF "$reason" "slurm-$b.out")" = 2 ] || fail "slurm-$b.out does not keep both attempts' lines"
grep -qF "zyntrel-fleet.sbatch: job $b, restart 1: its files are named $b.r1;" "slurm-$b.out" ||
  fail "slurm-$b.out does not say that the rerun is restart 1"
# Each attempt is a round with its list: node4 left no result in either.
check_fleet 4 "b/$b.nodes: 4 nodes, 3 with a result" "b/$b.r1.nodes: 4 nodes, 3 with a result" \
  "  node4: no result (no log)" -- b/*.txt --json "$tmp/fleet.json"
python3 - "$tmp/fleet.json" <<'PY' || fail "the fleet report of job $b's attempts"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["check"]["nodesWithoutResult"] == 2, report["check"]
assert len(report["entries"]) == 6 and len({e["node"] for e in report["entries"]}) == 3, report["entries"]
PY

echo "the fleet job script ran on a four-node Slurm cluster in $((SECONDS - started)) s: three nodes with one throttled and judged by fleet --check, a node without the program named and listed with no result, a requeued job's rerun in files of its own"
