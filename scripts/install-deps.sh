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
  locales                 # the sources the tests make de_DE, fr_FR and tr_TR from (localedef, into the build folder)
  tmux                    # job control on a real terminal: Ctrl-Z and fg under an interactive bash
)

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
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
