#!/usr/bin/env bash
# What scripts/run.sh does once it has built the programs (scripts/launch.sh),
# from a shell in a folder of its own: the window where it opens, and where it
# cannot, zyntrel-batch run with the arguments, saying why, its entry in
# Zyntrel.txt of that folder.
#   launch_test.sh LAUNCH_SCRIPT BUILD
set -u
launch=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/tmp"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The tests' Qt runtime folder (XDG_RUNTIME_DIR) is kept: a program that
# starts Qt without one makes /tmp/runtime-USER.
bare=(env -i PATH="$PATH" HOME="$HOME" TMPDIR="$work/tmp" ${XDG_RUNTIME_DIR:+XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR} ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS}
      ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS})
nobody=:65000  # no X server listens there: servers take the lowest free number
tiny="--max 1 --passes 1"
note="run.sh: the window takes no arguments; '$tiny' goes to zyntrel-batch run, which runs only where the window cannot open"
fallback="run.sh: the window cannot open (above); running zyntrel-batch run $tiny"

# case ENVIRONMENT SECONDS STATUS ENTRIES LINE...: launch.sh with the tiny
# run's arguments in a fresh folder, ended by timeout after SECONDS (status
# 124), ends with STATUS, leaves ENTRIES entries in its Zyntrel.txt, and its
# stderr holds each LINE, in that order, and no other line of run.sh's or of
# the window's; it leaves no file of its own in TMPDIR.
case_() {
  local environment=$1 seconds=$2 status=$3 entries=$4
  shift 4
  local folder
  folder=$(mktemp -d "$work/case.XXXXXX")
  # shellcheck disable=SC2086  # the words of the table's column
  (cd "$folder" && "${bare[@]}" $environment timeout "$seconds" "$launch" "$build" $tiny >out 2>err)
  local got=$?
  [ "$got" -eq "$status" ] || fail "'$environment': status $got, not $status: $(cat "$folder/err")"
  local said
  said=$(grep -E '^(run\.sh|zyntrel3):' "$folder/err")
  [ "$said" = "$(printf '%s\n' "$@")" ] || fail "'$environment': stderr said
$said
and not
$(printf '%s\n' "$@")"
  local logged
  logged=$(grep -c "End FFT Test" "$folder/Zyntrel.txt" 2>/dev/null)
  [ "${logged:-0}" -eq "$entries" ] || fail "'$environment': ${logged:-0} entries in Zyntrel.txt, not $entries"
  local left
  left=$(find "$work/tmp" -name 'zyntrel-run.*')
  [ -z "$left" ] || fail "'$environment' left $left"
}

case_ "" 120 0 1 "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are not set); running zyntrel-batch run $tiny"
case_ "DISPLAY=$nobody" 120 0 1 "$note" \
  "zyntrel3: cannot open the display (could not connect to display $nobody); zyntrel-batch runs without one" "$fallback"
case_ "XDG_RUNTIME_DIR=$work/run WAYLAND_DISPLAY=wayland-O" 120 0 1 "$note" \
  "zyntrel3: cannot open the display (Wayland display wayland-O: cannot connect to $work/run/wayland-O: No such file or directory); zyntrel-batch runs without one" \
  "$fallback"
# A window that opens (on the offscreen platform here) is the benchmark:
# nothing runs in its place while it is open.
case_ "DISPLAY=$nobody QT_QPA_PLATFORM=offscreen" 3 124 0 "$note"

[ "$failures" -eq 0 ] || exit 1
echo "launch.sh runs zyntrel-batch with the arguments where the window cannot open, and says why"
