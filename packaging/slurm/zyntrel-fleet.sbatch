#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Zyntrel developers
# SPDX-License-Identifier: MIT
#SBATCH --job-name=zyntrel-fleet
#SBATCH --exclusive
#
# zyntrel-fleet.sbatch: zyntrel-batch run once on every node of a Slurm
# allocation, each run kept in a log and a JSON document of its own.
#
# Run it (OUTDIR on a file system that every node sees, made if missing; the
# options after it are those of zyntrel-batch run, less --log and --json):
#
#   sbatch --nodes=40 zyntrel-fleet.sbatch OUTDIR
#   sbatch --nodes=40 zyntrel-fleet.sbatch OUTDIR --passes 3 --max 256
#   sbatch --nodes=40 --array=1-5 zyntrel-fleet.sbatch OUTDIR   # five runs of the 40 nodes
#
# Each node runs one task (srun --ntasks-per-node=1) with the whole node to
# itself (--exclusive), kept to the first processor Slurm gave the task
# (--cpu; an --cpu N of your own wins). It writes
#
#   OUTDIR/HOST-JOB.txt    the log of the run (HOST the node's short name)
#   OUTDIR/HOST-JOB.json   the same run as a JSON document
#
# where JOB is the job id, or ARRAYJOB_TASK for a task of an array (as
# squeue shows it), so that no two runs share a file. The program's own
# output goes to the job's output file (slurm-JOB.out by default).
# Without a terminal the program goes on past the time-limit question;
# --skip-long skips the sizes it would ask about instead.
#
# Collect the results: one row per run of every node, or the same as CSV;
# then the nodes slower than their peers of the same processor:
#
#   zyntrel-batch table OUTDIR/*.txt
#   zyntrel-batch table OUTDIR/*.txt --csv fleet.csv
#   zyntrel-batch fleet OUTDIR/*.txt --plot fleet.png
#
# One node again, say node07 after a repair; or the same run on one machine
# without Slurm:
#
#   sbatch --nodelist=node07 zyntrel-fleet.sbatch OUTDIR
#   zyntrel-batch run --cpu 0 --log OUTDIR/$(hostname -s)-1.txt --json OUTDIR/$(hostname -s)-1.json
#
# The program is $ZYNTREL_BATCH where that is set, else the zyntrel-batch of
# the prefix this script was installed into, else the one on PATH. (Slurm
# runs a copy of the script, so the script's own path cannot tell.)
#
# A task that fails ends with the program's exit status and leaves no JSON
# document and no empty log; the job's exit status is the highest of its
# tasks' (0 only when every node wrote its entry).

set -u -o pipefail
me=zyntrel-fleet.sbatch
installed_program="@ZYNTREL_INSTALLED_PROGRAM@"  # written at install time

usage() {
  echo "$me: $1" >&2
  echo "usage: sbatch --nodes=N $me OUTDIR [zyntrel-batch run options]" >&2
  exit 2
}

# One node's run: runs on every node through srun, so it uses nothing of
# this script but its arguments.
zyntrel_fleet_task() {
  local program=$1 outdir=$2 job=$3
  shift 3
  local host name cpus status
  host=$(hostname -s)
  name=$outdir/$host-$job
  cpus=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  "$program" run --cpu "${cpus%%[-,]*}" "$@" --log "$name.txt" --json "$name.json"
  status=$?
  # Exit status 3: the entry was written but an export failed; any other
  # failure wrote no entry, so a JSON document of that run stands alone.
  if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then rm -f -- "$name.json"; fi
  [ -s "$name.txt" ] || rm -f -- "$name.txt"
  [ "$status" -eq 0 ] || echo "zyntrel-fleet.sbatch: $host: zyntrel-batch run ended with exit status $status" >&2
  return "$status"
}

[ -n "${SLURM_JOB_ID:-}" ] || usage "not inside a Slurm job: submit it with sbatch"
[ $# -ge 1 ] && [ -n "$1" ] || usage "no OUTDIR given"
outdir=$1
shift
for option; do
  case $option in
    --log | --log=* | --json | --json=*) usage "$option: the script names each node's log and JSON document" ;;
  esac
done

if [ -n "${ZYNTREL_BATCH:-}" ]; then
  program=$ZYNTREL_BATCH
elif [ -x "$installed_program" ]; then
  program=$installed_program
else
  program=$(command -v zyntrel-batch) ||
    { echo "$me: zyntrel-batch not found: set ZYNTREL_BATCH or put it on PATH" >&2; exit 127; }
fi

mkdir -p -- "$outdir" && outdir=$(cd -- "$outdir" && pwd) || { echo "$me: cannot make $outdir" >&2; exit 1; }
if [ -n "${SLURM_ARRAY_JOB_ID:-}" ]; then
  job=${SLURM_ARRAY_JOB_ID}_${SLURM_ARRAY_TASK_ID}
else
  job=$SLURM_JOB_ID
fi

# One task on each node of the allocation, whatever -n or -c the job was given.
nodes=${SLURM_JOB_NUM_NODES:-${SLURM_NNODES:-1}}
srun --nodes="$nodes" --ntasks="$nodes" --ntasks-per-node=1 \
  bash -c "$(declare -f zyntrel_fleet_task); zyntrel_fleet_task \"\$@\"" zyntrel-fleet \
  "$program" "$outdir" "$job" "$@"
