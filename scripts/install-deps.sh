#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent: asks apt only for what is missing. Runs as root, or through sudo.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev            # QtCore (batch program), QtGui canvas, QtWidgets desktop, QtTest
  qt6-svg-dev             # the batch program's SVG plot
  libqt6svg6              # the SVG image plugin: the desktop programs' icon
  libxcb1-dev             # the desktop backend's own X11 connection (Esc key)
  fonts-liberation        # metric-compatible faces for "Times New Roman" and "Courier New"
  libgtest-dev libgmock-dev
  libbenchmark-dev
  libfftw3-dev            # independent reference for tests and benchmarks only
  xvfb xauth xdotool      # real-window smoke test
  clang libclang-rt-14-dev  # libFuzzer targets (scripts/fuzz.sh); the runtime is only a Recommends of clang
  librsvg2-bin            # the 48 x 48 icon, rendered from the SVG at build time
  groff-base              # the manual pages, checked against --help
  dpkg-dev                # the Debian package: dpkg-shlibdeps finds its dependencies
  desktop-file-utils lintian  # the package's test: desktop entries and lintian
  jq                      # reader of zyntrel-batch's JSON on standard output in the tests
  python3                 # the shell tests: JSON documents, CSV on standard input, image sizes, free ports
  slurm-wlm munge         # the Slurm test's one-node cluster (tests/slurm/); it starts its own daemons
  appstream               # the package's test: appstreamcli validates the AppStream metadata
  locales                 # the sources the tests make de_DE, fr_FR and tr_TR from (localedef, into the build folder)
  tmux                    # job control on a real terminal: Ctrl-Z and fg under an interactive bash
)
# Daemons that the tests start themselves, never as system services.
daemons="munge|slurmd|slurmctld"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
# apt says little (-qq); what dpkg says while it unpacks and configures goes
# to a log, shown only when the installation fails.
log=$(mktemp "${TMPDIR:-/tmp}/zyntrel-install-deps.XXXXXX")
echo "install-deps: installing ${#missing[@]} packages (log: $log): ${missing[*]}"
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
$sudo tee "$policy" >/dev/null <<POLICY
#!/bin/sh
# Written by zyntrel's scripts/install-deps.sh for the length of its install.
for arg; do
  case "\$arg" in -*) continue ;; esac
  case "\${arg%.service}" in $daemons) exit 101 ;; esac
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
