#!/usr/bin/env bash
# zyntrel-batch as a job of an interactive bash on a real terminal (tmux):
#   job_control_test.sh ZYNTREL_BATCH
# A run is stopped again and again, with Ctrl-Z and with SIGSTOP, each stop
# held for a second, and brought back with fg as a person does; the shell
# sets its own mode while it waits at its prompt. Once, the stopped run goes
# on in the background (bg) before fg. After each fg the program has its key
# mode again and carries on; the run ends with status 0, logs its entry with
# no pass that holds a stop, and leaves the terminal in the mode it found.
# The stops fall where they fall: about half of a 1024K step is the
# transform, so some six stops all missing it is rare, and no outcome of
# the timing can fail the test.
set -u
batch=$(realpath "$1")
work=$(mktemp -d /tmp/zyntrel_job_control_XXXXXX)
socket=$work/tmux.sock
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- terminal"
  tmux -S "$socket" capture-pane -p -t t 2>/dev/null | grep -v '^$'
  echo "--- steps"
  cat "$work/steps" 2>/dev/null
  exit 1
}
# What the test did, with the program's state and the terminal's foreground group then.
step() { echo "$(date +%T.%N) $* state=$(state) foreground=$(field 6)" >>"$work/steps"; }
command -v tmux >/dev/null || fail "tmux is not installed (scripts/install-deps.sh installs it)"

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND every 20 ms.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "$what"
    sleep 0.02
  done
}
keys() { tmux -S "$socket" send-keys -t t "$@"; }
# Fields of the program's /proc/PID/stat after its name: 1 the state, 6 the
# terminal's foreground process group (the program's own leads its job).
field() {
  local n=$1 stat
  # shellcheck disable=SC2086  # the fields, split at blanks
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) && set -- ${stat##*) } && echo "${!n}"
}
state() { field 1; }
in_front() { gone || [ "$(field 6)" = "$pid" ]; }
gone() { [ ! -e "/proc/$pid" ] || [ "$(state)" = Z ]; }
# Each wait is over too when the run has ended meanwhile.
stopped() { gone || [ "$(state)" = T ]; }
going() { gone || [ "$(state)" != T ]; }
# The terminal reads key by key, unechoed: the program's mode. (The shell's
# line editor has such a mode too, but it reads only while no job runs.)
key_mode() {
  gone && return
  local mode
  mode=$(stty -F "$tty" -a 2>/dev/null) && grep -qE '(^| )-icanon( |$)' <<<"$mode" && grep -qE '(^| )-echo( |$)' <<<"$mode"
}

tmux -S "$socket" -f /dev/null new-session -d -x 200 -y 50 -s t \
  "env -i PATH='$PATH' HOME='$work' XDG_RUNTIME_DIR='${XDG_RUNTIME_DIR:-}' HISTFILE= TERM=xterm PS1='$ ' bash --noprofile --norc -i" ||
  fail "tmux cannot start"
tty=$(tmux -S "$socket" display -p -t t '#{pane_tty}')
[ -c "$tty" ] || fail "no terminal for the pane"

# The program takes the place of the shell that wrote its process id.
keys "cd '$work' && sh -c 'echo \$\$ > pid; exec \"\$0\" \"\$@\"' '$batch' run --passes 12 --min 1024 --log runs.txt --yes" Enter
wait_for 60 "the run does not start" test -s "$work/pid"
pid=$(cat "$work/pid")
wait_for 60 "the program does not take the terminal" key_mode

for how in ctrl-z sigstop bg ctrl-z sigstop ctrl-z; do
  step "$how"
  case $how in
    ctrl-z | bg) keys C-z ;;
    sigstop) kill -STOP "$pid" ;;
  esac
  wait_for 30 "$how does not stop the program" stopped
  gone && break
  step stopped
  sleep 1
  if [ "$how" = bg ]; then
    keys bg Enter
    wait_for 30 "bg does not continue the program" going
    sleep 0.3
    going || fail "the program stopped in the background"
    step "going in the background"
  fi
  keys fg Enter
  wait_for 30 "fg after $how does not continue the program" going
  wait_for 30 "fg after $how does not give the program the terminal" in_front
  step "going in front"
  wait_for 30 "after $how and fg the program does not put its key mode back" key_mode
  gone && break
  step "key mode"
  sleep 0.$((RANDOM % 3 + 1))
done

wait_for 120 "the run does not end after the stops" gone
keys 'echo "status $?" > status.txt; stty -a > after.txt' Enter
wait_for 30 "the shell does not answer after the run" test -s "$work/after.txt"
# A run that ends in front gives its status to $?. One that ends while it
# goes on in the background (the stops fall where they fall) is reported by
# the shell instead, "Done" or "Exit N", and $? is then that of bg or fg.
report=$(tmux -S "$socket" capture-pane -p -S - -t t | grep -E '^\[1\]\+ +(Done|Exit [0-9]+) ')
if [ -n "$report" ]; then
  grep -q ' Done ' <<<"$report" || fail "the run ended in the background: $report"
else
  grep -qx "status 0" "$work/status.txt" || fail "status: $(cat "$work/status.txt")"
fi
{ grep -qE '(^| )icanon( |$)' "$work/after.txt" && grep -qE '(^| )echo( |$)' "$work/after.txt"; } ||
  fail "the terminal is left as: $(cat "$work/after.txt")"
grep -q "End FFT Test" "$work/runs.txt" || fail "no log entry"

# Every pass of the entry is a transform's time, never a stop's second.
slowest=$(awk '/Millisecond each pass/ { table = 1; next }
               table && NF > 1 { for (i = 2; i <= NF; i++) if ($i > max) max = $i; next }
               { table = 0 }
               END { print max + 0 }' "$work/runs.txt")
awk -v ms="$slowest" 'BEGIN { exit !(ms > 0 && ms < 700) }' ||
  fail "a logged pass took $slowest ms: it held a stop"
echo "job control: stopped and continued with fg, slowest pass $slowest ms"
