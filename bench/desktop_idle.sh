#!/usr/bin/env bash
# The processor time an idle desktop program uses: starts PROGRAM (default
# build/app/zyntrel3) under a private Xvfb, lets it settle for 2 seconds,
# then prints the user + system time it used over the next 10 seconds, as a
# share of one core. Run by hand: bench/desktop_idle.sh [PROGRAM]
set -euo pipefail
program=$(realpath "${1:-build/app/zyntrel3}")
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $pid $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
(cd "$work" && DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb exec "$program" >/dev/null 2>&1) &
pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || { echo "$program did not start" >&2; exit 1; }
# Nanoseconds on the processor, summed over the program's threads (Qt reads
# the X connection on a thread of its own).
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
awk -v ns="$(cpu_ns)" -v threads="$(ls /proc/"$pid"/task | wc -l)" \
  'BEGIN { printf "start-up: %.1f ms of processor time, %d threads\n", ns / 1e6, threads }'
before=$(cpu_ns)
sleep 10
after=$(cpu_ns)
awk -v ns=$((after - before)) \
  'BEGIN { printf "idle for 10 s: %.2f ms of processor time, %.4f%% of one core\n", ns / 1e6, 100 * ns / 1e9 / 10 }'
