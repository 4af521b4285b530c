# shellcheck shell=bash disable=SC2034 # its variables are read by the tests
# tests/slurm/throttle.sh: a cgroup of the test's own that holds what runs in
# it to a share of one processor, sourced by the test scripts of this folder.
#
#   throttle_make NAME QUOTA PERIOD
#                     the cgroup NAME, allowed QUOTA microseconds of processor
#                     time in each PERIOD, in version 1's cpu controller or
#                     version 2's, whichever the machine has (mounted by the
#                     test where none is, as in a chroot); sets
#                     throttle_procs, the file that takes a process id to
#                     move it in. Fails with throttle_reason where no
#                     controller can be had.
#   throttle_periods  the periods in which the quota held it back so far
#   throttle_remove   ends what still runs in it, by process id, removes it
#                     and what the test mounted; fails if any of it remains

throttle_dir=     # the cgroup
throttle_mount=   # a hierarchy the test mounted, or nothing
throttle_procs=
throttle_reason=
throttle_handed=  # a parent that the test made hand the cpu controller down

# throttle_hierarchy: the mount point of a cpu controller, version 1's first
# (a machine with both has bound cpu to version 1), and its version.
throttle_hierarchy() {
  local point type options
  while read -r _ point type options _; do
    if [ "$type" = cgroup ] && [[ ,$options, == *,cpu,* ]]; then
      echo "1 $point"
      return 0
    fi
  done </proc/self/mounts
  while read -r _ point type options _; do
    if [ "$type" = cgroup2 ] && grep -qw cpu "$point/cgroup.controllers" 2>/dev/null; then
      echo "2 $point"
      return 0
    fi
  done </proc/self/mounts
  return 1
}

throttle_make() {
  local name=$1 quota=$2 period=$3 version point error
  if ! read -r version point < <(throttle_hierarchy); then
    throttle_mount=$(mktemp -d)
    if mount -t cgroup2 zyntrel-throttle "$throttle_mount" 2>/dev/null &&
      grep -qw cpu "$throttle_mount/cgroup.controllers"; then
      version=2
    else
      umount "$throttle_mount" 2>/dev/null || true
      error=$(mount -t cgroup -o cpu zyntrel-throttle "$throttle_mount" 2>&1) || {
        throttle_reason="no cpu controller is mounted, and none can be: $error"
        return 1
      }
      version=1
    fi
    point=$throttle_mount
  fi
  error=$(mkdir "$point/$name" 2>&1) || { throttle_reason="cannot make a cgroup: $error"; return 1; }
  throttle_dir=$point/$name
  throttle_procs=$throttle_dir/cgroup.procs
  if [ "$version" = 1 ]; then
    error=$({ echo "$period" >"$throttle_dir/cpu.cfs_period_us" &&
      echo "$quota" >"$throttle_dir/cpu.cfs_quota_us"; } 2>&1)
  else
    # A child gets cpu.max only where its parent hands the controller down.
    if ! grep -qw cpu "$point/cgroup.subtree_control" && echo +cpu 2>/dev/null >"$point/cgroup.subtree_control"; then
      throttle_handed=$point
    fi
    error=$({ echo "$quota $period" >"$throttle_dir/cpu.max"; } 2>&1)
  fi
  [ -z "$error" ] || { throttle_reason="cannot set a cgroup's processor quota (version $version): $error"; return 1; }
}

throttle_periods() {
  sed -n 's/^nr_throttled //p' "$throttle_dir/cpu.stat"
}

throttle_remove() {
  local remains=0 pid deadline
  if [ -n "$throttle_dir" ] && [ -d "$throttle_dir" ]; then
    deadline=$((SECONDS + 20))
    until rmdir "$throttle_dir" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; do
      while read -r pid; do kill -KILL "$pid" 2>/dev/null || true; done <"$throttle_procs"
      sleep 0.1
    done
    [ ! -d "$throttle_dir" ] || { echo "throttle_remove: cgroup $throttle_dir remains"; remains=1; }
  fi
  if [ -n "$throttle_handed" ]; then
    echo -cpu 2>/dev/null >"$throttle_handed/cgroup.subtree_control" || true
  fi
  if [ -n "$throttle_mount" ]; then
    umount "$throttle_mount" 2>/dev/null || true
    rmdir "$throttle_mount" 2>/dev/null || { echo "throttle_remove: $throttle_mount remains"; remains=1; }
  fi
  throttle_dir=
  throttle_mount=
  throttle_handed=
  return "$remains"
}
