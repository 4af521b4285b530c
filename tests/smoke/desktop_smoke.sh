#!/usr/bin/env bash
# The desktop program in a real X server, driven through it as a person would:
#   desktop_smoke.sh PROGRAM
# Starts PROGRAM (zyntrel3) under a private Xvfb on the X11 platform, clicks
# Run and waits for the log entry, presses Esc during a second run and finds
# no new entry, opens About from the keyboard (Escape leaves it open, Enter
# closes it), and ends the program with Exit from the keyboard.
# Exit status: 0 passed, 1 failed, 77 skipped (only when Xvfb cannot start).
set -u
program=$1
work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- program output"; cat "$work/program.log" 2>/dev/null
  exit 1
}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

# A private X server: Xvfb picks a display number that no other server on the
# machine has and writes it on the pipe once it accepts clients (-displayfd).
# -noreset: a server that resets when its last client leaves drops a client
# that connects meanwhile, and xdotool's connections come and go.
mkfifo "$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! read -r display <"$work/display"; then
  echo "SKIPPED: Xvfb cannot start"; cat "$work/xvfb.log"; exit 77
fi
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

# The program writes its log to the directory it starts in.
cd "$work" || fail "cannot enter $work"
"$program" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$program_pid" 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window appeared within 30 s"

title() { xdotool getwindowname "$window" 2>/dev/null; }
entries() {
  local count
  count=$(grep -c '###########' "$work/Zyntrel.txt" 2>/dev/null)
  echo "${count:-0}"
}
# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND every 50 ms.
wait_for() {
  local seconds=$1 what=$2; shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "$what (title '$(title)', $(entries) log entries)"
    sleep 0.05
  done
}
is_running() { [ "$(title)" = " Zyntrel Benchmark  **** RUNNING ****" ]; }
is_idle() { [ "$(title)" = " Zyntrel Benchmark  " ]; }
has_entries() { [ "$(entries)" -ge "$1" ]; }

wait_for 10 "the start title" test "$(title)" = " Zyntrel Benchmark "
# The client area is 434 pixels high at start, below the menu bar; the Run
# button spans x 540-620 and y 365-387 of it.
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_height=$((HEIGHT - 434))
if [ "$WIDTH" -ne 632 ] || [ "$menu_height" -le 0 ]; then fail "window of ${WIDTH} x ${HEIGHT}"; fi
click_run() { xdotool mousemove --window "$window" 580 $((menu_height + 376)) click 1; }

echo "Run: waits for the log entry"
click_run
wait_for 300 "the first run wrote no log entry" has_entries 1
wait_for 30 "the idle title after the first run" is_idle

echo "Run, then Esc during the run: no new entry"
click_run
wait_for 30 "the running title" is_running
xdotool windowfocus --sync "$window" key Escape
wait_for 60 "the idle title after Esc" is_idle
sleep 0.5
[ "$(entries)" -eq 1 ] || fail "Esc did not cancel the second run: $(entries) log entries"

echo "About from the keyboard: Alt+H, A; Escape leaves it open, Enter closes it"
xdotool key alt+h
sleep 0.3
xdotool key a
about=$(timeout 10 xdotool search --sync --onlyvisible --name "About Zyntrel" 2>/dev/null | head -1)
[ -n "$about" ] || fail "the About dialog did not open"
xdotool windowfocus --sync "$about" key Escape
sleep 0.5
xdotool search --onlyvisible --name "About Zyntrel" >/dev/null 2>&1 || fail "Escape closed the About dialog"
xdotool windowfocus --sync "$about" key Return
wait_for 10 "Enter did not close the About dialog" \
  bash -c '! xdotool search --onlyvisible --name "About Zyntrel" >/dev/null 2>&1'

echo "Exit from the keyboard: Alt+O, E"
xdotool windowfocus --sync "$window" key alt+o
sleep 0.3
xdotool key e
for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after Exit"
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "passed"
