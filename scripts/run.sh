#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmark: the desktop
# program where a display exists, zyntrel-batch otherwise. Extra arguments
# go to zyntrel-batch run (see zyntrel-batch --help). The log is written to
# the directory the command is run from.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

"$repo/scripts/install-deps.sh"
"$repo/scripts/build.sh" normal >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$repo/build/app/zyntrel3" ]; then
  exec "$repo/build/app/zyntrel3"
fi
exec "$repo/build/app/zyntrel-batch" run "$@"
