#!/usr/bin/env bash
# Starts the benchmark from a build folder, as scripts/run.sh does once it
# has built one: scripts/launch.sh BUILD [ARGUMENTS...]
# The window (zyntrel3) where a display is named and it can open; otherwise
# (no display, or one that no server answers) zyntrel-batch run with
# ARGUMENTS, and why, on stderr. The window reads no command line, so
# ARGUMENTS are zyntrel-batch's only. The log goes to Zyntrel.txt in the
# directory this is run from.
set -uo pipefail
build=${1:?usage: scripts/launch.sh BUILD [ARGUMENTS...]}
shift
window=$build/app/zyntrel3
batch=$build/app/zyntrel-batch

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${WAYLAND_SOCKET:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are not set); running zyntrel-batch run${*:+ $*}" >&2
elif [ -x "$window" ]; then
  if [ $# -gt 0 ]; then
    echo "run.sh: the window takes no arguments; '$*' goes to zyntrel-batch run, which runs only where the window cannot open" >&2
  fi
  # The window's stderr passes through as it comes, and is kept: a display
  # that cannot open is told by the window's own line.
  # A signal that ends this script (Ctrl-C, a timeout) goes through exit,
  # so that the kept copy is removed.
  said=$(mktemp "${TMPDIR:-/tmp}/zyntrel-run.XXXXXX")
  trap 'rm -f "$said"' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  { "$window" 2>&1 1>&3 3>&- | tee "$said" >&2; } 3>&1
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 1 ] || ! grep -qE "^zyntrel3: (no display to open|cannot open the display) " "$said"; then
    exit "$status"
  fi
  rm -f "$said"
  trap - EXIT HUP INT TERM
  echo "run.sh: the window cannot open (above); running zyntrel-batch run${*:+ $*}" >&2
fi
exec "$batch" run "$@"
