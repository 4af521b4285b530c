#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmark: the desktop
# program where a display exists, zyntrel-batch otherwise. Extra arguments
# go to zyntrel-batch run (see zyntrel-batch --help).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh normal >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/app/zyntrel3 ]; then
  exec build/app/zyntrel3
fi
exec build/app/zyntrel-batch run "$@"
