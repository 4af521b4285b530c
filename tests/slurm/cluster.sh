# shellcheck shell=bash
# tests/slurm/cluster.sh: Slurm clusters of the tests' own, sourced by the
# test scripts of this folder.
#
#   cluster_start DIR        one node, this machine, on the loopback address
#                            and free ports: munged, slurmctld and slurmd
#   cluster_start_nodes DIR N
#                            N nodes, node1 to nodeN, each slurmd in a
#                            network namespace of its own (a veth pair to a
#                            bridge), with a host name (unshare --uts) and two
#                            processors (taskset) of its own; slurmctld in a
#                            namespace of its own, which holds the bridge.
#                            Before it, a test may set cluster_node_cgroup[K]
#                            (a cgroup.procs file that node K's daemon joins)
#                            and cluster_node_hidden[K] (folders, one a line,
#                            that node K sees empty: a tmpfs of its own over
#                            each). It skips the test (77) where namespaces
#                            cannot be made.
#   cluster COMMAND...       a client command (sbatch, scontrol...) that
#                            reaches this cluster and no other
#   cluster_cpus             the processors the test may use, one a line
#   cluster_stop             cancels what is queued, stops every daemon by
#                            its process id, removes the namespaces and their
#                            bridge by name; fails if any of it remains
#   cluster_logs             the last lines of each daemon's log
#   cluster_fail TEXT        says TEXT and shows those lines, and ends the
#                            test (a test may define its own after sourcing
#                            this)
#   cluster_skip TEXT        says why the test cannot run here; ends it (77)
#
# Both start munged on a socket of their own with a key of their own, and
# return once every node is idle; they fail with the daemons' log lines
# where Slurm cannot start. They export SLURM_CONF. Each daemon runs in the
# foreground as a child of the test, so its $! is its process id. Two
# clusters side by side never meet: each has its own folder and munge
# socket; the one-node clusters take their ports under a lock of the
# machine's, and a namespaced cluster has ports, addresses and a bridge
# that no other cluster sees, in namespaces named after a random word.

cluster_dir=
cluster_pids=()   # the daemons, in the order started
cluster_names=()
cluster_client=() # what runs a client command: nothing, or ip netns exec
cluster_netns=()  # the namespaces made, the controller's first
cluster_node_cgroup=()
cluster_node_hidden=()
cluster_node_cpus=()  # node K's processors, as taskset takes them

cluster() { "${cluster_client[@]}" "$@"; }

# Each daemon's log file, or what it printed where it wrote none (a
# configuration it could not read).
cluster_logs() {
  local daemon log
  for daemon in "${cluster_names[@]}"; do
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

cluster_skip() {
  echo "SKIP: $*"
  exit 77
}

# The processors of this process's affinity, one a line.
cluster_cpus() {
  local ranges range
  IFS=, read -r -a ranges < <(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  for range in "${ranges[@]}"; do
    seq "${range%-*}" "${range#*-}"
  done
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

# cluster_started NAME: the daemon just started in the background. Its log
# is DIR/NAME.log, its output DIR/NAME.out.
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

# cluster_idle N: every one of the N nodes is idle.
cluster_idle() {
  [ "$(cluster sinfo --noheader --Node --format=%T | grep -c '^idle$')" -eq "$1" ]
}

# cluster_munge DIR: munged on a socket below DIR (cluster_socket), with a
# key of its own; the folders above the socket must be open to all, the
# key's private.
cluster_munge() {
  cluster_dir=$1
  local key_dir=$cluster_dir/munge socket_dir=$cluster_dir/munge-socket
  mkdir -p "$cluster_dir" && chmod 755 "$cluster_dir"
  mkdir -m 700 "$key_dir" "$cluster_dir"/state
  mkdir -m 755 "$socket_dir"
  cluster_socket=$socket_dir/munge.socket
  mungekey --create --keyfile="$key_dir"/munge.key || cluster_fail "mungekey"
  munged --foreground --socket="$cluster_socket" --key-file="$key_dir"/munge.key \
    --pid-file="$key_dir"/munged.pid --seed-file="$key_dir"/munged.seed \
    2>"$cluster_dir"/munged.log &  # in the foreground it logs to stderr
  cluster_started munged
  # shellcheck disable=SC2016 # expanded by sh
  cluster_wait 30 "a munge credential" sh -c 'munge -n -S "$1" | unmunge -S "$1"' sh "$cluster_socket"
}

# cluster_config CONTROLLER ADDRESS CTLD_PORT SLURMD_PORT TASK_PLUGIN
# CRED_EXPIRE NODES NODE_LINE...: DIR/slurm.conf (exported as SLURM_CONF) and
# its cgroup.conf, for a cluster of NODES (a host list) described by the
# NODE_LINEs. A job step's credential lasts CRED_EXPIRE seconds, which is
# also how long a requeued job waits before it runs again: its nodes still
# refuse the credentials of the attempt before.
#
# Nothing but /proc for tracking (no cgroups, no accounting); the
# first-in first-out scheduler without its batching delay, so that each job
# starts within a second of the one before, and its loop run every second
# (a requeued job waits for it once its credentials have expired); ended
# jobs kept in scontrol's view until the test has read them. The node lines' processors are the
# ones Slurm schedules (config_overrides), whatever slurmd finds. slurmd
# starts a cgroup plugin whatever tracks the jobs; the version 1 plugin
# starts without a cgroup file system (a container, a chroot), where the
# default one that looks for either version does not.
cluster_config() {
  local controller=$1 address=$2 ctld_port=$3 slurmd_port=$4 task_plugin=$5 cred_expire=$6 nodes=$7
  shift 7
  printf 'CgroupPlugin=cgroup/v1\n' >"$cluster_dir"/cgroup.conf
  export SLURM_CONF=$cluster_dir/slurm.conf
  {
    cat <<EOF
ClusterName=zyntrel$$
SlurmctldHost=$controller($address)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$cluster_socket,cred_expire=$cred_expire
StateSaveLocation=$cluster_dir/state
SlurmdSpoolDir=$cluster_dir/spool-%n
SlurmctldPidFile=$cluster_dir/slurmctld.pid
SlurmdPidFile=$cluster_dir/slurmd-%n.pid
SlurmctldLogFile=$cluster_dir/slurmctld.log
SlurmdLogFile=$cluster_dir/slurmd-%n.log
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=$task_plugin
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SchedulerParameters=batch_sched_delay=0,sched_interval=1
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SlurmdParameters=config_overrides
MpiDefault=none
ReturnToService=2
MinJobAge=900
EOF
    printf '%s\n' "$@"
    echo "PartitionName=test Nodes=$nodes Default=YES MaxTime=INFINITE State=UP"
  } >"$SLURM_CONF"
}

cluster_start() {
  cluster_munge "$1"
  local node node_line
  node=$(hostname -s)
  node_line=$(slurmd -C 2>&1 | head -n 1) || true
  [[ $node_line == NodeName=* ]] || cluster_fail "slurmd -C gave no node line: $node_line"
  mkdir -m 700 "$cluster_dir/spool-$node"

  # Ports are chosen and taken under one lock of the machine's, so that
  # suites side by side never pick the same. The daemons do not inherit it.
  # The lock is /tmp's own: a lock file made for it would be left behind,
  # and one removed while another suite waits on it would make two locks.
  local lock ports
  exec {lock}</tmp
  flock --timeout 300 "$lock" || cluster_fail "the port lock stayed taken"
  read -r -a ports < <(cluster_free_ports) || true
  [ ${#ports[@]} -eq 2 ] || cluster_fail "no free ports found"
  # Each task kept to processors of its own (task/affinity), as a site runs it.
  cluster_config "$node" 127.0.0.1 "${ports[0]}" "${ports[1]}" task/affinity 120 "$node" \
    "$node_line NodeAddr=127.0.0.1 State=UNKNOWN"
  slurmctld -D -f "$SLURM_CONF" {lock}>&- >"$cluster_dir"/slurmctld.out 2>&1 &
  cluster_started slurmctld
  slurmd -D -f "$SLURM_CONF" {lock}>&- >"$cluster_dir/slurmd-$node.out" 2>&1 &
  cluster_started "slurmd-$node"
  cluster_wait 60 "an idle node" cluster_idle 1
  exec {lock}>&-
}

# cluster_netns_add NAME: the namespace, or the test skipped with ip's reason.
cluster_netns_add() {
  local error
  error=$(ip netns add "$1" 2>&1) || cluster_skip "no network namespace can be made here (ip netns add: $error)"
  cluster_netns+=("$1")
  ip -n "$1" link set lo up
}

# cluster_node_daemon NETNS HOST CPUS CGROUP_PROCS HIDDEN COMMAND...: becomes
# COMMAND (a daemon) on its node: in CGROUP_PROCS's cgroup (joined first, for
# ip netns exec mounts a /sys of its own), in the network namespace, under
# the host name, kept to CPUS, with a tmpfs over each HIDDEN folder. The
# mounts are made in the mount namespace of ip netns exec, which the host
# does not see, and end with the daemon and its jobs.
cluster_node_daemon() {
  local netns=$1 host=$2 cpus=$3 procs=$4 hidden=$5
  shift 5
  if [ -n "$procs" ]; then echo "$BASHPID" >"$procs" || exit 1; fi
  # shellcheck disable=SC2016 # expanded by the bash of the node
  exec ip netns exec "$netns" unshare --uts bash -c '
    hostname "$1" || exit 1
    cpus=$2
    while IFS= read -r folder; do
      [ -z "$folder" ] || mount -t tmpfs -o size=1m,mode=755 zyntrel-hidden "$folder" || exit 1
    done <<<"$3"
    shift 3
    [ -z "$cpus" ] || exec taskset -c "$cpus" "$@"
    exec "$@"' cluster-node "$host" "$cpus" "$hidden" "$@"
}

cluster_start_nodes() {
  local count=$2 word
  command -v ip >/dev/null || cluster_fail "ip is not installed (scripts/install-deps.sh installs iproute2)"
  unshare --uts true 2>/dev/null || cluster_skip "no UTS namespace can be made here (unshare --uts)"
  cluster_munge "$1"
  # Names of this run's own: a random word, and namespaces that do not exist yet.
  until word=$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n') && [ ! -e "/run/netns/zyntrel-$word-controller" ]; do :; done
  local controller=zyntrel-$word-controller error k
  cluster_netns_add "$controller"
  cluster_client=(ip netns exec "$controller")
  error=$({ ip -n "$controller" link add zyntrel-br type bridge &&
    ip -n "$controller" link set zyntrel-br up &&
    ip -n "$controller" address add 10.0.0.1/24 dev zyntrel-br; } 2>&1) ||
    cluster_skip "no bridge can be made in a network namespace here: $error"
  for ((k = 1; k <= count; k++)); do
    cluster_netns_add "zyntrel-$word-node$k"
    error=$({ ip -n "$controller" link add "veth$k" type veth peer name eth0 netns "zyntrel-$word-node$k" &&
      ip -n "$controller" link set "veth$k" master zyntrel-br up &&
      ip -n "zyntrel-$word-node$k" address add "10.0.0.$((10 + k))/24" dev eth0 &&
      ip -n "zyntrel-$word-node$k" link set eth0 up; } 2>&1) ||
      cluster_skip "no veth pair can be made between network namespaces here: $error"
  done

  # Two processors each, in turn from those of the test, from one chosen at
  # random: tests beside this one, which favour the first, share fewer of
  # them. Where there are fewer than 2N, the nodes share them.
  local cpus node_lines=() first
  mapfile -t cpus < <(cluster_cpus)
  first=$((RANDOM % ${#cpus[@]}))
  for ((k = 1; k <= count; k++)); do
    mkdir -m 700 "$cluster_dir/spool-node$k"
    node_lines+=("NodeName=node$k NodeHostname=node$k NodeAddr=10.0.0.$((10 + k)) CPUs=2 Boards=1 SocketsPerBoard=1 CoresPerSocket=2 ThreadsPerCore=1 State=UNKNOWN")
    cluster_node_cpus[k]=${cpus[(first + 2 * k - 2) % ${#cpus[@]}]},${cpus[(first + 2 * k - 1) % ${#cpus[@]}]}
  done
  # Each namespace has its ports to itself: Slurm's own are free there. A
  # requeued job runs again after 10 s, not Slurm's 120.
  cluster_config controller 10.0.0.1 6817 6818 task/none 10 "node[1-$count]" "${node_lines[@]}"
  cluster_node_daemon "$controller" controller "" "" "" slurmctld -D -f "$SLURM_CONF" \
    >"$cluster_dir"/slurmctld.out 2>&1 &
  cluster_started slurmctld
  for ((k = 1; k <= count; k++)); do
    cluster_node_daemon "zyntrel-$word-node$k" "node$k" "${cluster_node_cpus[k]}" \
      "${cluster_node_cgroup[k]:-}" "${cluster_node_hidden[k]:-}" slurmd -D -f "$SLURM_CONF" \
      >"$cluster_dir/slurmd-node$k.out" 2>&1 &
    cluster_started "slurmd-node$k"
  done
  cluster_wait 60 "$count idle nodes" cluster_idle "$count"
}

# cluster_kill PID...: each process ended, by its id: asked first, then made.
cluster_kill() {
  local pid deadline
  for pid; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid; do
    deadline=$((SECONDS + 20))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  return 0
}

cluster_stop() {
  local remains=0 i netns pids
  if [ ${#cluster_pids[@]} -gt 1 ] && kill -0 "${cluster_pids[1]}" 2>/dev/null; then
    # Jobs first, while the daemons still run, so that no job step outlives them.
    cluster scancel --full --quiet --user=root 2>/dev/null || true
    local deadline=$((SECONDS + 30))
    while [ -n "$(cluster squeue --noheader --format=%i 2>/dev/null)" ] && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.2
    done
  fi
  # The daemons, the last started first.
  for ((i = ${#cluster_pids[@]} - 1; i >= 0; i--)); do cluster_kill "${cluster_pids[i]}"; done
  # Whatever still runs in a namespace of ours is ours: a job's step that
  # outlived its slurmd. Then the bridge, and the namespaces with their veths.
  for netns in "${cluster_netns[@]}"; do
    mapfile -t pids < <(ip netns pids "$netns" 2>/dev/null)
    [ ${#pids[@]} -eq 0 ] || cluster_kill "${pids[@]}"
  done
  if [ ${#cluster_netns[@]} -gt 0 ]; then
    ip -n "${cluster_netns[0]}" link delete zyntrel-br 2>/dev/null || true
  fi
  for netns in "${cluster_netns[@]}"; do
    ip netns delete "$netns" 2>/dev/null || true
    [ ! -e "/run/netns/$netns" ] || { echo "cluster_stop: namespace $netns remains"; remains=1; }
  done
  for i in "${cluster_pids[@]}"; do
    ! kill -0 "$i" 2>/dev/null || { echo "cluster_stop: process $i remains"; remains=1; }
  done
  cluster_pids=()
  cluster_names=()
  cluster_netns=()
  cluster_client=()
  return "$remains"
}
