#!/usr/bin/env bash
# The installed zyntrel-fleet.sbatch on a real one-node Slurm cluster, as a
# user submits it: an array of three jobs leaves three logs and three JSON
# documents that the program reads back, and a job whose log cannot be
# written ends with the program's exit status and leaves no JSON document.
#   fleet_job_test.sh BUILD_FOLDER
# The daemons run as root, as CI runs the suite; any other user skips (77).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the Slurm test starts slurmd and slurmctld, which run jobs as root; this suite runs as uid $(id -u)"
  exit 77
fi
build=$(cd "$1" && pwd)
source "$(dirname "$0")"/cluster.sh
for command in munged mungekey slurmctld slurmd sbatch scontrol; do
  command -v "$command" >/dev/null ||
    { echo "FAIL: $command is not installed (scripts/install-deps.sh installs slurm-wlm and munge)"; exit 1; }
done

tmp=$(mktemp -d)
chmod 711 "$tmp"  # munged's socket lies below it: every folder above a socket must be open to all
finish() {
  cluster_stop
  rm -rf "$tmp"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
fail() {
  echo "FAIL: $*"
  local output
  for output in "$tmp"/submit/slurm-*.out; do
    [ -e "$output" ] && { echo "--- $output"; cat "$output"; }
  done
  cluster_logs
  exit 1
}
cluster_fail() { fail "$@"; }  # a wait that fails shows the jobs' output too

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }
script=$prefix/share/zyntrel/slurm/zyntrel-fleet.sbatch
batch=$prefix/bin/zyntrel-batch

cluster_start "$tmp/cluster"

# From a folder of the user's, with neither ZYNTREL_BATCH nor the installed
# program on PATH: the script finds the program by the prefix written into it.
mkdir "$tmp/submit"
cd "$tmp/submit"
submit() { env -u ZYNTREL_BATCH PATH=/usr/sbin:/usr/bin:/sbin:/bin sbatch --parsable "$@" | cut -d';' -f1; }
host=$(hostname -s)
array=$(submit --array=1-3 "$script" out --max 16 --passes 1) || fail "sbatch of the array"
# Held until its log's name is taken by a folder: the run completes, its log
# entry cannot be written, and the JSON document written after it must go.
failing=$(submit --hold "$script" failed --max 16 --passes 1) || fail "sbatch of the held job"
mkdir -p "failed/$host-$failing.txt"
scontrol release "$failing" || fail "scontrol release $failing"

# Done when scontrol shows every task of both, each in a state that has ended.
records() { scontrol --oneliner show job "$array" && scontrol --oneliner show job "$failing"; }
all_ended() {
  local shown
  shown=$(records) || return 1
  [ "$(grep -c . <<<"$shown")" -eq 4 ] &&
    ! grep -qE 'JobState=(PENDING|CONFIGURING|RUNNING|COMPLETING|SUSPENDED|REQUEUED|RESIZING|SIGNALING|STAGE_OUT)' <<<"$shown"
}
cluster_wait 300 "the end of the four jobs" all_ended
shown=$(records)
# state PATTERN: "JobState=... ExitCode=..." of the record that PATTERN finds.
state() {
  local record
  record=$(grep -E "$1" <<<"$shown") || true
  echo "$(grep -oE 'JobState=[^ ]+' <<<"$record") $(grep -oE ' ExitCode=[^ ]+' <<<"$record" | tr -d ' ')"
}
for task in 1 2 3; do
  [ "$(state "ArrayJobId=$array ArrayTaskId=$task ")" = "JobState=COMPLETED ExitCode=0:0" ] ||
    fail "task $task of the array: $(state "ArrayTaskId=$task ")"
done
[ "$(state "^JobId=$failing ")" = "JobState=FAILED ExitCode=1:0" ] ||
  fail "the job without a log should fail with the program's exit status 1: $(state "^JobId=$failing ")"
grep -q "$host: zyntrel-batch run ended with exit status 1" "slurm-$failing.out" ||
  fail "the failed job's output does not name the node and the status"
[ "$(ls -A failed)" = "$host-$failing.txt" ] || fail "the failed job left files: $(ls -A failed)"

# One log and one JSON document per task, named HOST-ARRAYJOB_TASK.
expected=$(for task in 1 2 3; do printf '%s\n' "$host-${array}_$task.json" "$host-${array}_$task.txt"; done)
[ "$(LC_ALL=C ls out)" = "$expected" ] || fail "out/ holds $(ls out | tr '\n' ' '), not $(tr '\n' ' ' <<<"$expected")"
for task in 1 2 3; do
  name=out/$host-${array}_$task
  [ "$(grep -c '^     Zyntrel Test' "$name.txt")" = 1 ] || fail "$name.txt does not hold one entry"
  "$batch" show "$name.txt" >"$tmp/show.out" 2>&1 || { cat "$tmp/show.out"; fail "show $name.txt"; }
  python3 - "$name.json" "$PWD/$name.txt" <<'PY' || fail "$name.json"
import json, sys
run = json.load(open(sys.argv[1]))
settings = run["settings"]
assert run["completed"] is True, run["completed"]
assert (settings["passes"], settings["maxK"]) == (1, 16), settings
assert isinstance(settings["cpu"], int), "not pinned to a processor: %r" % settings["cpu"]
assert settings["logFile"] == sys.argv[2], settings["logFile"]
PY
done
"$batch" table out/*.txt >"$tmp/table.out" 2>&1 || { cat "$tmp/table.out"; fail "table of the three logs"; }
[ "$(grep -c "^out/$host-${array}_[123].txt  *1  " "$tmp/table.out")" = 3 ] ||
  { cat "$tmp/table.out"; fail "table does not list one entry of each log"; }

# The fleet report over the three logs of one machine: every entry read, one
# group of three, status 0. Whether a run of one pass is an outlier is the
# machine's noise to say, not this test's.
"$batch" fleet out/*.txt --json "$tmp/fleet.json" >"$tmp/fleet.out" 2>&1 ||
  { cat "$tmp/fleet.out"; fail "fleet of the three logs"; }
grep -q '^group 1: 3 entries, CPU ' "$tmp/fleet.out" ||
  { cat "$tmp/fleet.out"; fail "fleet does not find one group of 3"; }
python3 - "$tmp/fleet.json" "$host" "$array" <<'PY' || { cat "$tmp/fleet.out"; fail "fleet's JSON"; }
import json, sys
report = json.load(open(sys.argv[1]))
host, array = sys.argv[2], sys.argv[3]
assert [g["entries"] for g in report["groups"]] == [3], report["groups"]
files = sorted(e["file"] for e in report["entries"])
assert files == ["out/%s-%s_%d.txt" % (host, array, task) for task in (1, 2, 3)], files
for entry in report["entries"]:
    assert (entry["entry"], entry["group"], entry["note"]) == (1, 1, ""), entry
PY

echo "the fleet job script ran on a one-node Slurm cluster: 3 array tasks, and 1 failing job; fleet read their logs"
