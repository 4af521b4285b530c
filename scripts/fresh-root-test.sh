#!/usr/bin/env bash
# The README's two commands as a newcomer meets them: scripts/test.sh (or
# scripts/run.sh) in a fresh Debian 12 root that has none of the project's
# packages, on a clone of this repository's committed HEAD.
#   scripts/fresh-root-test.sh [--run] [RUNS]   as root; RUNS one after another (default 1)
#   --run   scripts/run.sh in place of scripts/test.sh (no display: zyntrel-batch run)
# Each run makes a minimal root with mmdebstrap (a tool of this script, not
# of the project: apt-get install mmdebstrap), mounts /proc, /sys, /dev and
# /dev/shm in it, clones HEAD into /src/zyntrel, runs the command there in a
# chroot, and removes the root. One line a run with what the command cost
# (time, what apt downloaded, the disk the packages and the build folders
# took), and a count at the end; each run's whole output is kept in a log
# named on its line. A run fails too when the command left anything in /tmp
# or left munge or Slurm's daemons enabled at boot.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
command=scripts/test.sh
if [ "${1:-}" = --run ]; then command=scripts/run.sh; shift; fi
runs=${1:-1}
[ "$(id -u)" -eq 0 ] || { echo "fresh-root-test: run as root (mmdebstrap, mount, chroot)" >&2; exit 2; }
command -v mmdebstrap >/dev/null || { echo "fresh-root-test: apt-get install mmdebstrap" >&2; exit 2; }
commit=$(git -C "$repo" rev-parse HEAD)
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
  echo "fresh-root-test: uncommitted changes are not tested; HEAD is $commit" >&2

root=""
# Ends what still runs in the root (an X server of a test that was cut
# short), unmounts, and removes the root only once nothing is mounted in it.
remove_root() {
  [ -n "$root" ] || return 0
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -KILL "${proc#/proc/}" 2>/dev/null
  done
  umount -R "$root" 2>/dev/null
  if findmnt -rn -o TARGET | awk -v r="$root" '$0 == r || index($0, r "/") == 1 { found = 1 } END { exit !found }'; then
    echo "fresh-root-test: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  root=""
}
trap remove_root EXIT
trap 'exit 130' INT TERM

# one_run LOG: status 0 when scripts/test.sh passed.
one_run() {
  mmdebstrap --variant=minbase bookworm "$root" || return 1
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  # The root is a private mount of its own first: where / is shared, mounts
  # made inside it would otherwise show on the host too, and their unmounting
  # take the host's with them. /dev/pts comes with /dev (the terminal tests).
  mount --bind "$root" "$root" && mount --make-private "$root" &&
    mount -t proc proc "$root/proc" &&
    mount -t sysfs sysfs "$root/sys" &&
    mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" &&
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm" || return 1
  git clone --quiet --no-local "$repo" "$root/src/zyntrel" &&
    git -C "$root/src/zyntrel" checkout --quiet --detach "$commit" || return 1
  local before began=$SECONDS
  before=$(du -sxm "$root" | cut -f1)
  env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    chroot "$root" bash -c "cd /src/zyntrel && $command" || return 1
  # What it cost, and what it left.
  local downloaded builds grown
  downloaded=$(find "$root/var/cache/apt/archives" -name '*.deb' -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s / 1e6 }')
  builds=$(du -scm "$root"/src/zyntrel/build* | tail -n 1 | cut -f1)
  grown=$(du -sxm --exclude="*/var/cache/apt" "$root" | cut -f1)
  cost="the command $((SECONDS - began)) s, downloads ${downloaded} MB, packages $((grown - before - builds)) MB, build folders $builds MB"
  local left enabled
  # The X11 and ICE socket folders are x11-common's, made when it is
  # installed; after run.sh, runtime-root is Qt's runtime folder for a user
  # who has none (no XDG_RUNTIME_DIR), which the programs share as Qt
  # programs do, not something a test left.
  local own=()
  [ "$command" = scripts/run.sh ] && own=(! -name runtime-root)
  left=$(find "$root/tmp" -mindepth 1 -maxdepth 1 ! -name .X11-unix ! -name .ICE-unix "${own[@]}" -printf '%f ')
  enabled=$(find "$root/etc/systemd/system" "$root"/etc/rc?.d \
    \( -name 'munge*' -o -name 'slurmd*' -o -name 'slurmctld*' \) \( -path '*.wants/*' -o -name 'S*' \) -printf '%P ' 2>/dev/null)
  [ -z "$left" ] || { echo "fresh-root-test: left in /tmp: $left"; return 1; }
  [ -z "$enabled" ] || { echo "fresh-root-test: enabled at boot: $enabled"; return 1; }
}

passed=0
for run in $(seq "$runs"); do
  root=$(mktemp -d "${TMPDIR:-/var/tmp}/zyntrel-root.XXXXXX")
  log=$root.log
  start=$SECONDS
  cost=""
  if one_run >"$log" 2>&1; then
    passed=$((passed + 1))
    result=passed
  else
    result="FAILED ($(tail -n 1 "$log"))"
  fi
  echo "fresh-root-test: $command, run $run of $runs: $result in $((SECONDS - start)) s${cost:+, $cost}, log $log"
  remove_root
done
echo "fresh-root-test: $passed of $runs runs passed on $commit"
[ "$passed" -eq "$runs" ]
