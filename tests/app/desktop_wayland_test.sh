#!/usr/bin/env bash
# A desktop program on a Wayland compositor (weston's headless backend, on a
# socket of its own): its window opens on Wayland, and its application id is
# the name of its desktop entry, by which a Wayland desktop shows the entry's
# name and icon for the running window. The id is read from the requests the
# program sends (WAYLAND_DEBUG=client). Skips (status 77) where weston cannot
# start.
#   desktop_wayland_test.sh PROGRAM DESKTOP_ENTRY_NAME
set -u
program=$(realpath "$1")
entry=$2
name=$(basename "$program")
command -v weston >/dev/null || { echo "SKIP: weston is not installed (scripts/install-deps.sh installs it)"; exit 77; }
work=$(mktemp -d)
pids=()
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
cd "$work" || exit 1
socket=zyntrel-wayland
bare=(env -i PATH="$PATH" HOME="$HOME" XDG_RUNTIME_DIR="$work/run" ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS}
      ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS})

# until SECONDS COMMAND...: true once COMMAND succeeds, polled every 0.1 s.
until_() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

"${bare[@]}" weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >weston.log 2>&1 &
pids+=($!)
if ! until_ 30 test -S "$work/run/$socket"; then
  echo "SKIP: weston's headless backend did not start: $(tail -n 3 weston.log)"
  exit 77
fi

"${bare[@]}" WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client "$program" >out 2>err &
pids+=($!)
window=$!
requested() { grep -q 'xdg_toplevel@[0-9]*\.set_app_id(' err; }
if ! until_ 120 requested; then
  kill -0 "$window" 2>/dev/null || wait "$window"
  echo "FAIL: $name gave its Wayland window no application id (status $?): $(grep -v '^\[' err | tail -n 5)"
  exit 1
fi
id=$(grep -o 'set_app_id("[^"]*")' err | head -n 1)
if [ "$id" != "set_app_id(\"$entry\")" ]; then
  echo "FAIL: $name's Wayland window is $id, not its desktop entry $entry"
  exit 1
fi
if ! kill -0 "$window" 2>/dev/null; then
  echo "FAIL: $name did not stay open on Wayland: $(grep -v '^\[' err | tail -n 5)"
  exit 1
fi
echo "$name's Wayland window has the application id $entry"
