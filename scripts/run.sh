#!/usr/bin/env bash
# Installs what building and running need, builds the programs alone (no
# tests, no benchmarks) in build-run/, and runs the benchmark: the window
# where it can open, zyntrel-batch run otherwise (scripts/launch.sh). Extra
# arguments go to zyntrel-batch run (see zyntrel-batch --help). The log is
# written to Zyntrel.txt in the directory the command is run from.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

"$repo/scripts/install-deps.sh" run
echo "run.sh: building the programs in $repo/build-run" >&2
"$repo/scripts/build.sh" run >/dev/null
exec "$repo/scripts/launch.sh" "$repo/build-run" "$@"
