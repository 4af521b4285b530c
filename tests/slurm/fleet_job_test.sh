#!/usr/bin/env bash
# The installed zyntrel-fleet.sbatch on a real one-node Slurm cluster, as a
# user submits it: an array of three jobs into a relative OUTDIR, with CDPATH
# exported, leaves three logs, three JSON documents, their pictures and three
# lists of nodes that the program reads back; a job whose log name is taken,
# into the OUTDIR -, stops at the node's check with its reason; --plot - is
# refused.
#   fleet_job_test.sh BUILD_FOLDER
# The daemons run as root, as CI runs the suite; any other user skips (77).
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the Slurm test starts slurmd and slurmctld, which run jobs as root; this suite runs as uid $(id -u)"
  exit 77
fi
# shellcheck source=cluster.sh
source "$(dirname "$0")"/cluster.sh
# shellcheck source=scaffold.sh
source "$(dirname "$0")"/scaffold.sh
scaffold_begin "$1" munged mungekey slurmctld slurmd sbatch scontrol

cluster_start "$tmp/cluster"

# From a folder of the user's, with neither ZYNTREL_BATCH nor the installed
# program on PATH: the script finds the program by the prefix written into it.
# CDPATH would send cd to another out: the script must not search it.
mkdir -p "$tmp/submit" "$tmp/decoy/out"
cd "$tmp/submit"
submit() {
  env -u ZYNTREL_BATCH PATH=/usr/sbin:/usr/bin:/sbin:/bin CDPATH="$tmp/decoy" sbatch --parsable "$@" | cut -d';' -f1
}
host=$(hostname -s)
array=$(submit --array=1-3 "$script" out --max 16 --passes 1 --plot p.PNG --bmp b.bmp) || fail "sbatch of the array"
# Held until its log's name is taken by a folder: the node's check refuses
# it, and nothing runs.
failing=$(submit --hold "$script" - --max 16 --passes 1) || fail "sbatch of the held job"
mkdir -p -- "-/$host-$failing.txt"
scontrol release "$failing" || fail "scontrol release $failing"
stdout_plot=$(submit "$script" out --plot -) || fail "sbatch of the job with --plot -"

# Done when scontrol shows every task of the three, each in a state that has ended.
records() {
  scontrol --oneliner show job "$array" && scontrol --oneliner show job "$failing" &&
    scontrol --oneliner show job "$stdout_plot"
}
all_ended() {
  local shown
  shown=$(records) || return 1
  [ "$(grep -c . <<<"$shown")" -eq 5 ] &&
    ! grep -qE 'JobState=(PENDING|CONFIGURING|RUNNING|COMPLETING|SUSPENDED|REQUEUED|RESIZING|SIGNALING|STAGE_OUT)' <<<"$shown"
}
cluster_wait 300 "the end of the five jobs" all_ended
# listing FOLDER: its files, hidden ones too, one a line.
listing() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort; }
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
  fail "the job whose log name is taken should fail with status 1: $(state "^JobId=$failing ")"
grep -qF "zyntrel-fleet.sbatch: $host: no run there: $PWD/-/$host-$failing.txt exists already" "slurm-$failing.out" ||
  fail "the failed job's output does not name the node, the reason and the path"
grep -q "^$host: " "slurm-$failing.out" && fail "the job whose log name is taken ran the benchmark"
[ "$(listing ./-)" = "$failing.nodes"$'\n'"$host-$failing.txt" ] ||
  fail "the failed job left files: $(listing ./-)"
[ "$(state "^JobId=$stdout_plot ")" = "JobState=FAILED ExitCode=2:0" ] ||
  fail "the job with --plot - should fail with the usage status 2: $(state "^JobId=$stdout_plot ")"
grep -qF -- "--plot -: every node writes its own plot" "slurm-$stdout_plot.out" ||
  fail "the job with --plot - does not say why it is refused"
[ -z "$(ls -A "$tmp/decoy/out")" ] || fail "the array wrote into CDPATH's out: $(ls -A "$tmp/decoy/out")"

# One log, one JSON document and the pictures per task, named
# NODE-ARRAYJOB_TASK, and each task's list of its one node.
expected=$(for task in 1 2 3; do
  printf '%s\n' "${array}_$task.nodes"
done; for task in 1 2 3; do
  printf '%s\n' "$host-${array}_$task".{bmp,json,plot.png,txt}
done)
[ "$(listing out)" = "$expected" ] || fail "out/ holds $(listing out | tr '\n' ' '), not $(tr '\n' ' ' <<<"$expected")"
for task in 1 2 3; do
  [ "$(cat "out/${array}_$task.nodes")" = "$host" ] || fail "out/${array}_$task.nodes: $(cat "out/${array}_$task.nodes")"
done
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

echo "the fleet job script ran on a one-node Slurm cluster: 3 array tasks, a job whose log name was taken, a refused --plot -; fleet read their logs"
