#!/usr/bin/env bash
# Makes the pictures of the README's "Reading the results" from a real run of
# this machine: scripts/docs-pictures.sh [CPU]. One run of the normal build,
# pinned to processor CPU (default: the last one this shell may use), writes
#   docs/run.txt         its log entry
#   docs/run.json        its JSON document
#   docs/run-output.txt  what it printed: the table, the cache block, the drops
#   docs/graph.png       the graph, as the desktop program shows it
#   docs/plot.png        the plot: MFLOPS against the working set
# Other programs running meanwhile disturb the figures: the run's last line
# on stderr says so, and docs/run.json's "noise" gives the figures; make the
# pictures on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."

batch=build/app/zyntrel-batch
[ -x "$batch" ] || scripts/build.sh normal
cpu=${1:-$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')}
export QT_QPA_PLATFORM=offscreen
rm -f docs/run.txt
"$batch" run --yes --mflops --cpu "$cpu" --log docs/run.txt --json docs/run.json \
  --png docs/graph.png --plot docs/plot.png > docs/run-output.txt
cat docs/run-output.txt
sed -n '/"noise"/,/}/p' docs/run.json
