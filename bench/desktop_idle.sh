#!/usr/bin/env bash
# The processor time an idle desktop program uses: starts PROGRAM (default
# build/app/zyntrel3) under a private Xvfb, lets it settle for 2 seconds,
# then prints the user + system time it used over the next 10 seconds, as a
# share of one core. Run by hand: bench/desktop_idle.sh [PROGRAM]
set -euo pipefail
program=$(realpath "${1:-build/app/zyntrel3}")
work=$(mktemp -d)
# Xvfb picks a free display number and writes it on the pipe once it accepts
# clients; -noreset keeps it from resetting between clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xvfb=$!
pid=""
trap 'kill $pid $xvfb 2>/dev/null; rm -rf "$work"' EXIT
read -r display <"$work/display" || { echo "Xvfb cannot start" >&2; exit 1; }
(cd "$work" && DISPLAY=":$display" QT_QPA_PLATFORM=xcb exec "$program" >/dev/null 2>&1) &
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
