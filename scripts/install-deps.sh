#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need:
#   scripts/install-deps.sh [run|all]
#   run   what building and running the programs need (scripts/run.sh)
#   all   that, and what the tests, the fuzz targets and the package need
#         (scripts/test.sh, scripts/package.sh); the default
# Idempotent: asks apt only for what is missing. Runs as root, or through sudo.
set -euo pipefail

chosen=${1:-all}
case "$chosen" in
  run | all) ;;
  *) echo "usage: scripts/install-deps.sh [run|all]" >&2; exit 2 ;;
esac

# The one list, by purpose: "run" for building and running the programs,
# "test" for the tests, the fuzz targets and the package.
packages=()
while read -r purpose names; do
  [ "$chosen" = all ] || [ "$purpose" = "$chosen" ] || continue
  read -r -a words <<<"${names%%#*}"
  packages+=("${words[@]}")
done <<'LIST'
run   cmake g++ make pkg-config
run   qt6-base-dev            # QtCore (batch program), QtGui canvas, QtWidgets desktop
run   qt6-svg-dev             # the batch program's SVG plot
run   libqt6svg6              # the SVG image plugin: the desktop programs' icon
run   qt6-wayland             # the window on a Wayland desktop without XWayland
run   libxcb1-dev             # the desktop backend's own X11 connection (Esc key)
run   fonts-liberation        # metric-compatible faces for "Times New Roman" and "Courier New"
run   librsvg2-bin            # the 48 x 48 icon, rendered from the SVG at build time
test  libgtest-dev libgmock-dev
test  libbenchmark-dev
test  time                    # bench/fleet_bench.sh: a command's peak memory (/usr/bin/time)
test  libfftw3-dev            # independent reference for tests and benchmarks only
test  xvfb xauth xdotool      # real-window smoke test
test  weston                  # the window under a headless Wayland compositor
test  clang libclang-rt-14-dev  # libFuzzer targets (scripts/fuzz.sh); the runtime is only a Recommends of clang
test  groff-base              # the manual pages, checked against --help
test  dpkg-dev                # the Debian package: dpkg-shlibdeps finds its dependencies
test  desktop-file-utils lintian  # the package's test: desktop entries and lintian
test  jq                      # reader of zyntrel-batch's JSON on standard output in the tests
test  python3                 # the shell tests: JSON documents, CSV on standard input, image sizes, free ports
test  slurm-wlm munge         # the Slurm tests' clusters (tests/slurm/); they start their own daemons
test  iproute2                # the four-node Slurm test: network namespaces, veth pairs and a bridge (ip netns, ip link)
test  util-linux mount        # the same: a host name (unshare --uts) and processors (taskset) per node, a tmpfs (mount)
test  appstream               # the package's test: appstreamcli validates the AppStream metadata
test  locales                 # the sources the tests make de_DE, fr_FR and tr_TR from (localedef, into the build folder)
test  tmux                    # job control on a real terminal: Ctrl-Z and fg under an interactive bash
test  shellcheck              # the test command's lint stage: the scripts, the job script and the test scripts
LIST

# Daemons that the tests start themselves, never as system services: while
# apt installs them they are not started, and once installed they are not
# started at boot either, unless their package was there before.
daemons=(munge slurmd slurmctld)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
new_daemons=()
for d in "${daemons[@]}"; do
  installed "$d" || new_daemons+=("$d")
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
# apt says little (-qq); what dpkg says while it unpacks and configures goes
# to a log, shown only when the installation fails, and removed when it works.
log=$(mktemp "${TMPDIR:-/tmp}/zyntrel-install-deps.XXXXXX")
echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive

# While apt installs them, a policy-rc.d refuses to start the daemons (exit
# 101) and leaves every other service to the policy that was there before.
# Afterwards that policy is put back, or ours removed.
policy=/usr/sbin/policy-rc.d
saved=$policy.zyntrel-saved
restore_policy() {
  if [ -e "$saved" ]; then $sudo mv -f "$saved" "$policy"; else $sudo rm -f "$policy"; fi
}
[ -e "$saved" ] && restore_policy  # left behind by an install that was killed
[ -e "$policy" ] && $sudo mv "$policy" "$saved"
trap restore_policy EXIT
alternatives=$(IFS='|'; echo "${daemons[*]}")
$sudo tee "$policy" >/dev/null <<POLICY
#!/bin/sh
# Written by zyntrel's scripts/install-deps.sh for the length of its install.
for arg; do
  case "\$arg" in -*) continue ;; esac
  case "\${arg%.service}" in $alternatives) exit 101 ;; esac
  break
done
[ -x "$saved" ] && exec "$saved" "\$@"
exit 0
POLICY
$sudo chmod 755 "$policy"
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1
then
  tail -n 30 "$log" >&2
  echo "install-deps: apt-get failed; the whole output is in $log" >&2
  exit 1
fi

# Their packages enable them at boot (systemd's multi-user.target.wants link
# and the rc*.d links of their init scripts): both are turned off, in the way
# that a later upgrade of the package keeps.
for d in "${new_daemons[@]}"; do
  installed "$d" || continue
  if [ -e "/lib/systemd/system/$d.service" ] && command -v deb-systemd-helper >/dev/null; then
    $sudo deb-systemd-helper disable "$d.service" >>"$log" 2>&1 || true
  fi
  if [ -e "/etc/init.d/$d" ] && command -v update-rc.d >/dev/null; then
    $sudo update-rc.d "$d" disable >>"$log" 2>&1 || true
  fi
done
rm -f "$log"
