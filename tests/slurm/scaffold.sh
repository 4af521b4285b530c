# shellcheck shell=bash disable=SC2034 # its variables are read by the tests
# tests/slurm/scaffold.sh: what every test of this folder does around its
# cluster, sourced after cluster.sh.
#
#   scaffold_begin BUILD COMMAND...
#                     fails unless each COMMAND is installed; then a scratch
#                     folder (tmp) that goes at the end, with the cluster and
#                     whatever the test adds to scaffold_cleanup (commands
#                     that fail where something of theirs remains, failing
#                     the test); the build installed into it: the job script
#                     (script) and the program (batch)
#   fail TEXT         says TEXT, shows the jobs' output (tmp/submit/slurm-*.out)
#                     and the daemons' logs, and ends the test

tmp=
scaffold_cleanup=(cluster_stop)

scaffold_end() {
  local status=$? cleanup
  for cleanup in "${scaffold_cleanup[@]}"; do "$cleanup" || status=1; done
  [ -z "$tmp" ] || rm -rf "$tmp" || status=1
  exit "$status"
}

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

scaffold_begin() {
  local build command
  build=$(cd "$1" && pwd)
  shift
  for command; do
    command -v "$command" >/dev/null ||
      { echo "FAIL: $command is not installed (scripts/install-deps.sh installs it)"; exit 1; }
  done
  tmp=$(mktemp -d)
  chmod 711 "$tmp"  # munged's socket lies below it: every folder above a socket must be open to all
  trap scaffold_end EXIT
  trap 'exit 1' INT TERM HUP
  cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; fail "cmake --install"; }
  script=$tmp/prefix/share/zyntrel/slurm/zyntrel-fleet.sbatch
  batch=$tmp/prefix/bin/zyntrel-batch
}
