#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Zyntrel developers
# SPDX-License-Identifier: MIT
#SBATCH --job-name=zyntrel-fleet
#SBATCH --exclusive
#SBATCH --open-mode=append
#
# zyntrel-fleet.sbatch: zyntrel-batch run once on every node of a Slurm
# allocation, each run kept in a log and a JSON document of its own, and
# every node of the allocation accounted for.
#
# Run it (OUTDIR on a file system that every node sees, made if missing; the
# options after it are those of zyntrel-batch run, less --log and --json):
#
#   sbatch --nodes=40 zyntrel-fleet.sbatch OUTDIR
#   sbatch --nodes=40 zyntrel-fleet.sbatch OUTDIR --passes 3 --max 256
#   sbatch --nodes=40 --array=1-5 zyntrel-fleet.sbatch OUTDIR   # five runs of the 40 nodes
#   sbatch --wait --nodes=40 zyntrel-fleet.sbatch OUTDIR        # returns when it ends, with its status
#
# First the job writes OUTDIR/JOB.nodes, the allocation's node names one per
# line (scontrol show hostnames), and checks every node in a quick step of
# its own: that OUTDIR there is the folder the job made (a random token that
# the batch step wrote into it reads back), that it can be written there,
# that the program is found and starts, and that the node's file names are
# free. A node that fails is named with its reason and the path it tried
# before any node runs the benchmark; the nodes that passed run it all the
# same, and the job ends with a non-zero status.
#
# Each node that passed runs one task (srun --ntasks-per-node=1) with the
# whole node to itself (--exclusive), kept to the first processor Slurm gave
# the task (--cpu; an --cpu N of your own wins). It writes
#
#   OUTDIR/NODE-JOB.txt        the log of the run
#   OUTDIR/NODE-JOB.json       the same run as a JSON document
#   OUTDIR/NODE-JOB.plot.svg   with --plot x.svg (OUTDIR/NODE-JOB.plot.png with --plot x.png)
#   OUTDIR/NODE-JOB.graph.png  with --png
#   OUTDIR/NODE-JOB.bmp        with --bmp
#
# where NODE is the Slurm node name (SLURMD_NODENAME, unique in a cluster),
# and JOB the job id, or ARRAYJOB_TASK for a task of an array (as squeue
# shows it). The names given to --plot, --png and --bmp are not used, but
# for the plot's .svg or .png: every node writes pictures of its own, and
# --plot - (standard output, which every node shares) is refused.
#
# A requeued job (a node failed, scontrol requeue, preemption) runs again
# with names of its own: JOB.rN for its Nth restart (SLURM_RESTART_COUNT), as
# in OUTDIR/node07-4711.r1.txt and OUTDIR/4711.r1.nodes. The rerun is kept,
# for it may be the round that the operator needs, and so are the earlier
# attempt's files as they were, the evidence of what failed; no file holds
# two runs. A name that is taken all the same (an OUTDIR used before by a
# cluster whose job ids started again) is refused, never appended to. The
# job's output file (slurm-JOB.out by default) is appended to, so that each
# attempt's lines stay, and every line of a task's output begins with its
# node's name. Without a terminal the program goes on past the time-limit
# question; --skip-long skips the sizes it would ask about instead.
#
# Collect the results: one row per run of every node, or the same as CSV;
# then the nodes slower than their peers of the same processor, and those of
# JOB.nodes that left no run; with --check, exit status 4 when there are any:
#
#   zyntrel-batch table OUTDIR/*.txt
#   zyntrel-batch table OUTDIR/*.txt --csv fleet.csv
#   zyntrel-batch fleet OUTDIR/*.txt --plot fleet.png
#   sbatch --wait --nodes=40 zyntrel-fleet.sbatch OUTDIR && zyntrel-batch fleet --check OUTDIR/*.txt
#
# One node again, say node07 after a repair; or the same run on one machine
# without Slurm:
#
#   sbatch --nodelist=node07 zyntrel-fleet.sbatch OUTDIR
#   zyntrel-batch run --cpu 0 --log OUTDIR/$(hostname -s)-1.txt --json OUTDIR/$(hostname -s)-1.json
#
# The program is $ZYNTREL_BATCH where that is set, else the zyntrel-batch of
# the prefix this script was installed into, else the one on PATH, looked up
# on each node. (Slurm runs a copy of the script, so the script's own path
# cannot tell.)
#
# A task that fails ends with the program's exit status and leaves no JSON
# document, no picture and no empty log. The job's exit status is the
# highest of its nodes': a task's, or for a node that failed the check 127
# (no program), the program's status (a program that does not start) or 1;
# 0 only when every node wrote its entry.

set -u -o pipefail
me=zyntrel-fleet.sbatch
installed_program="@ZYNTREL_INSTALLED_PROGRAM@"  # written at install time

usage() {
  echo "$me: $1" >&2
  echo "usage: sbatch --nodes=N $me OUTDIR [zyntrel-batch run options]" >&2
  exit 2
}

# The functions below run on every node through srun, so they use nothing
# of this script but their arguments and the job's environment.

# zyntrel_fleet_program INSTALLED: the program's path on this node, or the
# reason it has none on stderr and status 127.
# shellcheck disable=SC2317 # called on the nodes, through declare -f
zyntrel_fleet_program() {
  local installed=$1
  if [ -n "${ZYNTREL_BATCH:-}" ]; then
    command -v -- "$ZYNTREL_BATCH" ||
      { echo "ZYNTREL_BATCH=$ZYNTREL_BATCH: not found" >&2; return 127; }
  elif [ -x "$installed" ]; then
    echo "$installed"
  elif command -v zyntrel-batch; then
    :
  elif [ "${installed#/}" != "$installed" ]; then
    echo "zyntrel-batch not found: not at $installed, nor on PATH ($PATH)" >&2
    return 127
  else
    echo "zyntrel-batch not found on PATH ($PATH)" >&2
    return 127
  fi
}

# zyntrel_fleet_check INSTALLED OUTDIR RUN TOKEN N OPTION SUFFIX...: one
# line on stdout, "ok NODE" or "fail NODE STATUS REASONS", and status 0 or
# STATUS. The checks take a second: they run before any node spends its
# time on the benchmark. OPTION SUFFIX... (N words) are the pictures asked
# for, each named OUTDIR/NODE-RUN and its suffix, as .txt and .json are.
# shellcheck disable=SC2317 # called on the nodes, through declare -f
zyntrel_fleet_check() {
  local installed=$1 outdir=$2 run=$3 token=$4 count=$5
  shift 5
  local node=${SLURMD_NODENAME:-} status=0 reasons=() program error suffix file probe i
  local outputs=("${@:1:count}") suffixes=(.txt .json)
  for ((i = 1; i < count; i += 2)); do suffixes+=("${outputs[i]}"); done
  if [ -z "$node" ]; then
    node=$(hostname)
    reasons+=("SLURMD_NODENAME is not set on host $node")
    status=1
  fi
  if ! program=$(zyntrel_fleet_program "$installed" 2>&1); then
    reasons+=("$program")
    status=127
  else
    error=$("$program" --version 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq 0 ] || reasons+=("$program --version ended with exit status $status${error:+: ${error%%$'\n'*}}")
  fi
  if [ ! -d "$outdir" ]; then
    reasons+=("$outdir: no such folder here (the job made it on the node of its batch step)")
  elif [ "$(cat -- "$outdir/.zyntrel-fleet-$run.token" 2>/dev/null)" != "$token" ]; then
    reasons+=("$outdir: not the folder of the batch step's node (the token written there does not read back here): a folder of this node's own?")
  else
    probe=$outdir/.zyntrel-fleet-$run-$node.probe
    if ! error=$({ : >"$probe"; } 2>&1); then
      reasons+=("$outdir: cannot write here: ${error##*: }")
    fi
    rm -f -- "$probe"
    for suffix in "${suffixes[@]}"; do
      file=$outdir/$node-$run$suffix
      if [ -e "$file" ] || [ -L "$file" ]; then
        reasons+=("$file exists already: a file holds one run, never appended to")
      fi
    done
  fi
  if [ ${#reasons[@]} -eq 0 ]; then
    echo "ok $node"
    return 0
  fi
  [ "$status" -ne 0 ] || status=1
  local joined
  printf -v joined '%s; ' "${reasons[@]}"
  echo "fail $node $status ${joined%; }"
  return "$status"
}

# zyntrel_fleet_labelled LABEL COMMAND...: COMMAND with every line of its
# output and of its messages begun with LABEL, each kept to its own stream;
# returns COMMAND's status.
# shellcheck disable=SC2317 # called on the nodes, through declare -f
zyntrel_fleet_labelled() {
  local label=$1
  shift
  (
    "$@" 2>&1 1>&3 3>&- | zyntrel_fleet_label "$label" >&2 3>&-
    exit "${PIPESTATUS[0]}"
  ) 3>&1 | zyntrel_fleet_label "$label"
  return "${PIPESTATUS[0]}"
}
# shellcheck disable=SC2317 # called on the nodes, through declare -f
zyntrel_fleet_label() {
  local line
  while IFS= read -r line || [ -n "$line" ]; do printf '%s%s\n' "$1" "$line"; done
}

# zyntrel_fleet_run INSTALLED OUTDIR RUN N OPTION SUFFIX... RUN-OPTIONS...:
# one node's run, its output labelled with the node, its pictures (N words,
# each option and its file's suffix) named after the node.
# shellcheck disable=SC2317 # called on the nodes, through declare -f
zyntrel_fleet_run() {
  local installed=$1 outdir=$2 run=$3 count=$4
  shift 4
  local node=$SLURMD_NODENAME program cpus status i
  local outputs=("${@:1:count}")
  shift "$count"
  local name=$outdir/$node-$run pictures=()
  for ((i = 0; i < count; i += 2)); do pictures+=("${outputs[i]}" "$name${outputs[i + 1]}"); done
  program=$(zyntrel_fleet_program "$installed") || return 127
  cpus=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  zyntrel_fleet_labelled "$node: " "$program" run --cpu "${cpus%%[-,]*}" "$@" "${pictures[@]}" \
    --log "$name.txt" --json "$name.json"
  status=$?
  # Exit status 3: the entry was written but an export failed; any other
  # failure wrote no entry, so nothing of that run may stand alone.
  if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
    rm -f -- "$name.json"
    for ((i = 1; i < ${#pictures[@]}; i += 2)); do rm -f -- "${pictures[i]}"; done
  fi
  [ -s "$name.txt" ] || rm -f -- "$name.txt"
  [ "$status" -eq 0 ] || echo "$node: zyntrel-batch run ended with exit status $status" >&2
  return "$status"
}

[ -n "${SLURM_JOB_ID:-}" ] || usage "not inside a Slurm job: submit it with sbatch"
[ -n "${1:-}" ] || usage "no OUTDIR given"
outdir=$1
shift
case $outdir in
  -) ;;  # a folder named -
  -*) usage "$outdir: OUTDIR comes first (a folder of that name: ./$outdir)" ;;
esac

# The run options, less the outputs that this script names for each node:
# each option with the suffix of its file.
run_options=()
outputs=()
output() {
  local option=$1 file=$2
  case $option in
    --plot)
      case ${file,,} in
        -) usage "--plot -: every node writes its own plot, as OUTDIR/NODE-JOB.plot.svg; give --plot x.svg or --plot x.png" ;;
        *.svg) outputs+=(--plot .plot.svg) ;;
        *.png) outputs+=(--plot .plot.png) ;;
        *) usage "--plot $file: the plot is an .svg or a .png" ;;
      esac
      ;;
    --png) outputs+=(--png .graph.png) ;;
    --bmp) outputs+=(--bmp .bmp) ;;
  esac
}
while [ $# -gt 0 ]; do
  option=$1
  shift
  case $option in
    --log | --log=* | --json | --json=*) usage "$option: the script names each node's log and JSON document" ;;
    --plot | --png | --bmp)
      [ $# -gt 0 ] || usage "$option: no FILE given"
      output "$option" "$1"
      shift
      ;;
    --plot=* | --png=* | --bmp=*) output "${option%%=*}" "${option#*=}" ;;
    *) run_options+=("$option") ;;
  esac
done

# This attempt's name: the job, the array's task, and a requeued job's restart.
if [ -n "${SLURM_ARRAY_JOB_ID:-}" ]; then
  job=${SLURM_ARRAY_JOB_ID}_${SLURM_ARRAY_TASK_ID}
else
  job=$SLURM_JOB_ID
fi
run=$job
restarts=${SLURM_RESTART_COUNT:-0}
[ "$restarts" -eq 0 ] 2>/dev/null || run=$job.r$restarts

# An absolute OUTDIR by its name alone: cd would search CDPATH (which sbatch
# passes on) for a relative one, and print what it found.
case $outdir in /*) ;; *) outdir=$PWD/$outdir ;; esac
while [ "${#outdir}" -gt 1 ] && [ "${outdir%/}" != "$outdir" ]; do outdir=${outdir%/}; done
error=$(mkdir -p -- "$outdir" 2>&1) || { echo "$me: cannot make $outdir: ${error##*: }" >&2; exit 1; }

# The allocation's nodes, every one of which is accounted for below.
nodes_file=$outdir/$run.nodes
if [ -e "$nodes_file" ]; then
  echo "$me: $nodes_file exists already: a job $run has run into $outdir before (a cluster whose job ids started again?); give another OUTDIR" >&2
  exit 1
fi
if ! names=$(scontrol show hostnames "$SLURM_JOB_NODELIST") || [ -z "$names" ]; then
  echo "$me: scontrol show hostnames $SLURM_JOB_NODELIST gave no node names" >&2
  exit 1
fi
mapfile -t nodes <<<"$names"
if ! { printf '%s\n' "${nodes[@]}" >"$nodes_file.$$" && mv -f -- "$nodes_file.$$" "$nodes_file"; }; then
  rm -f -- "$nodes_file.$$"
  echo "$me: cannot write $nodes_file" >&2
  exit 1
fi
if [ "$run" = "$job" ]; then
  echo "$me: job $run on ${#nodes[@]} nodes ($SLURM_JOB_NODELIST), into $outdir" >&2
else
  echo "$me: job $job, restart $restarts: its files are named $run; on ${#nodes[@]} nodes ($SLURM_JOB_NODELIST), into $outdir" >&2
fi

# The check on every node, one task each, whatever -n or -c the job was given.
token_file=$outdir/.zyntrel-fleet-$run.token
trap 'rm -f -- "$token_file"' EXIT
token=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
printf '%s\n' "$token" >"$token_file" || { echo "$me: cannot write into $outdir" >&2; exit 1; }
functions=$(declare -f zyntrel_fleet_program zyntrel_fleet_check zyntrel_fleet_labelled zyntrel_fleet_label zyntrel_fleet_run)
checked=$(srun --nodes="${#nodes[@]}" --ntasks="${#nodes[@]}" --ntasks-per-node=1 \
  bash -c "$functions; zyntrel_fleet_check \"\$@\"" zyntrel-fleet-check \
  "$installed_program" "$outdir" "$run" "$token" "${#outputs[@]}" "${outputs[@]}")
check_status=$?
rm -f -- "$token_file"

declare -A verdict=() reason=()
while read -r word node status text; do
  case $word in
    ok) verdict[$node]=0 ;;
    fail) verdict[$node]=$status reason[$node]=$text ;;
  esac
done <<<"$checked"
passed=()
worst=0
for node in "${nodes[@]}"; do
  status=${verdict[$node]:-}
  if [ "$status" = 0 ]; then
    passed+=("$node")
    continue
  fi
  if [ -n "$status" ]; then
    echo "$me: $node: no run there: ${reason[$node]}" >&2
  else
    echo "$me: $node: no run there: its check did not report (the step ended with status $check_status)" >&2
    status=1
  fi
  [ "$status" -le "$worst" ] || worst=$status
done
if [ ${#passed[@]} -eq 0 ]; then
  echo "$me: no node of the ${#nodes[@]} passed the check; nothing was run" >&2
  exit "$worst"
fi
[ "$worst" -eq 0 ] ||
  echo "$me: ${#passed[@]} of ${#nodes[@]} nodes passed the check and run the benchmark" >&2

# The benchmark, on the nodes that passed.
srun --nodes="${#passed[@]}" --ntasks="${#passed[@]}" --ntasks-per-node=1 \
  --nodelist="$(IFS=,; echo "${passed[*]}")" \
  bash -c "$functions; zyntrel_fleet_run \"\$@\"" zyntrel-fleet \
  "$installed_program" "$outdir" "$run" "${#outputs[@]}" "${outputs[@]}" "${run_options[@]}"
status=$?
[ "$status" -ge "$worst" ] || status=$worst
exit "$status"
