# tests/slurm/cluster.sh: a one-node Slurm cluster of the test's own, sourced
# by the test scripts of this folder.
#
#   cluster_start DIR   munged on a socket of its own with its own key, then
#                       slurmctld and slurmd from DIR/slurm.conf on free
#                       ports; returns once the node is idle, fails with the
#                       daemons' log lines where Slurm cannot start
#   cluster_stop        cancels what is queued, stops every daemon that
#                       cluster_start started, by process id
#   cluster_logs        the last lines of each daemon's log
#   cluster_fail TEXT   says TEXT and shows those lines, and ends the test
#                       (a test may define its own after sourcing this)
#
# It exports SLURM_CONF, so that sbatch, squeue and scontrol reach this
# cluster and no other. Everything talks over the loopback address; each
# daemon runs in the foreground as a child of the test, so its $! is its
# process id.
# shellcheck shell=bash

cluster_dir=
cluster_pids=()   # munged, slurmctld, slurmd, in the order started
cluster_names=()

# Each daemon's log file, or what it printed where it wrote none (a
# configuration it could not read).
cluster_logs() {
  local daemon log
  for daemon in munged slurmctld slurmd; do
    log=$cluster_dir/$daemon.log
    [ -s "$log" ] || log=$cluster_dir/$daemon.out
    [ -e "$log" ] || continue
    echo "--- last lines of $log"
    tail -n 40 "$log"
  done
}

cluster_fail() {
  echo "FAIL: $*"
  cluster_logs
  exit 1
}

# Two ports that nothing listens on, below the kernel's range of ephemeral
# ports so that no outgoing connection is handed one meanwhile.
cluster_free_ports() {
  python3 - <<'PY'
import random, socket
ports = []
while len(ports) < 2:
    port = random.randint(20000, 32000)
    probe = socket.socket()
    try:
        probe.bind(("0.0.0.0", port))
        if port not in ports:
            ports.append(port)
    except OSError:
        pass
    finally:
        probe.close()
print(*ports)
PY
}

# cluster_started NAME: the daemon just started in the background.
cluster_started() {
  cluster_pids+=($!)
  cluster_names+=("$1")
}

# cluster_wait SECONDS WHAT COMMAND...: until COMMAND succeeds, or fail,
# sooner when a daemon has ended.
cluster_wait() {
  local seconds=$1 what=$2 i
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    for i in "${!cluster_pids[@]}"; do
      kill -0 "${cluster_pids[i]}" 2>/dev/null ||
        cluster_fail "${cluster_names[i]} (pid ${cluster_pids[i]}) ended while waiting for $what"
    done
    [ "$SECONDS" -lt "$deadline" ] || cluster_fail "no $what within $seconds s"
    sleep 0.2
  done
}

cluster_node_idle() {
  [ "$(sinfo --noheader --nodes="$cluster_node" --format=%T)" = idle ]
}

cluster_start() {
  cluster_dir=$1
  local key_dir=$cluster_dir/munge socket_dir=$cluster_dir/munge-socket
  # munged wants its socket's folders open to all, its key's private.
  mkdir -p "$cluster_dir" && chmod 755 "$cluster_dir"
  mkdir -m 700 "$key_dir" "$cluster_dir"/state "$cluster_dir"/spool
  mkdir -m 755 "$socket_dir"
  local socket=$socket_dir/munge.socket
  mungekey --create --keyfile="$key_dir"/munge.key || cluster_fail "mungekey"
  munged --foreground --socket="$socket" --key-file="$key_dir"/munge.key \
    --pid-file="$key_dir"/munged.pid --seed-file="$key_dir"/munged.seed \
    2>"$cluster_dir"/munged.log &  # in the foreground it logs to stderr
  cluster_started munged
  # shellcheck disable=SC2016  # $1 is the inner shell's
  cluster_wait 30 "a munge credential" sh -c 'munge -n -S "$1" | unmunge -S "$1"' sh "$socket"

  cluster_node=$(hostname -s)
  local node_line
  node_line=$(slurmd -C 2>&1 | head -n 1) || true
  [[ $node_line == NodeName=* ]] || cluster_fail "slurmd -C gave no node line: $node_line"

  # Ports are chosen and taken under one lock of the machine's, so that
  # suites side by side never pick the same. The daemons do not inherit it.
  # The lock is /tmp's own: a lock file made for it would be left behind,
  # and one removed while another suite waits on it would make two locks.
  local lock ports
  exec {lock}</tmp
  flock --timeout 300 "$lock" || cluster_fail "the port lock stayed taken"
  read -r -a ports < <(cluster_free_ports) || true
  [ ${#ports[@]} -eq 2 ] || cluster_fail "no free ports found"
  # Nothing but /proc for tracking and pinning (no cgroups, no accounting);
  # the first-in first-out scheduler without its batching delay, so that each
  # job starts within a second of the one before; ended jobs kept in
  # scontrol's view until the test has read them.
  # slurmd starts a cgroup plugin whatever tracks the jobs; the version 1
  # plugin starts without a cgroup file system (a container, a chroot),
  # where the default one that looks for either version does not.
  printf 'CgroupPlugin=cgroup/v1\n' >"$cluster_dir"/cgroup.conf
  export SLURM_CONF=$cluster_dir/slurm.conf
  cat >"$SLURM_CONF" <<EOF
ClusterName=zyntrel$$
SlurmctldHost=$cluster_node(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$cluster_dir/state
SlurmdSpoolDir=$cluster_dir/spool
SlurmctldPidFile=$cluster_dir/slurmctld.pid
SlurmdPidFile=$cluster_dir/slurmd.pid
SlurmctldLogFile=$cluster_dir/slurmctld.log
SlurmdLogFile=$cluster_dir/slurmd.log
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=task/affinity
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SchedulerParameters=batch_sched_delay=0
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
MinJobAge=900
$node_line NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=test Nodes=$cluster_node Default=YES MaxTime=INFINITE State=UP
EOF
  slurmctld -D -f "$SLURM_CONF" {lock}>&- >"$cluster_dir"/slurmctld.out 2>&1 &
  cluster_started slurmctld
  slurmd -D -f "$SLURM_CONF" {lock}>&- >"$cluster_dir"/slurmd.out 2>&1 &
  cluster_started slurmd
  cluster_wait 60 "an idle node" cluster_node_idle
  exec {lock}>&-
}

cluster_stop() {
  [ ${#cluster_pids[@]} -gt 0 ] || return 0
  # Jobs first, while the daemons still run, so that no job step outlives them.
  if kill -0 "${cluster_pids[1]:-0}" 2>/dev/null; then
    scancel --full --quiet --user=root 2>/dev/null || true
    local deadline=$((SECONDS + 30))
    while [ -n "$(squeue --noheader --format=%i 2>/dev/null)" ] && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.2
    done
  fi
  local i pid
  for ((i = ${#cluster_pids[@]} - 1; i >= 0; i--)); do
    pid=${cluster_pids[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    local deadline=$((SECONDS + 20))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  cluster_pids=()
  cluster_names=()
}
