#!/usr/bin/env bash
# A desktop program started from a shell without a display, or with one that
# no server answers: one line on stderr and exit status 1, where Qt alone
# aborts. A chosen platform is left to Qt, and -v answers like --version.
#   desktop_display_test.sh PROGRAM
set -u
program=$(realpath "$1")
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Only the variables a login shell has, and none that names a display; the
# tests' Qt runtime folder (XDG_RUNTIME_DIR) is kept: a program that starts
# Qt without one makes /tmp/runtime-USER.
bare=(env -i PATH="$PATH" HOME="$HOME" ${XDG_RUNTIME_DIR:+XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR} ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS}
      ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS})
# No X server listens on display 65000: servers take the lowest free number.
nobody=:65000
tail=" zyntrel-batch runs without one"

# case ENVIRONMENT ARGUMENTS STATUS STDERR: STDERR is the whole of it, one
# line, as an extended regular expression.
case_() {
  local environment=$1 arguments=$2 status=$3 expected=$4
  # shellcheck disable=SC2086  # the words of the table's columns
  "${bare[@]}" $environment "$program" $arguments >out 2>err
  local got=$?
  [ "$got" -eq "$status" ] || fail "'$environment $name $arguments': status $got, not $status"
  if [ "$(wc -l <err)" -ne 1 ] || ! grep -qxE "$expected" err; then
    fail "'$environment $name $arguments': stderr is not one line /$expected/: $(cat err)"
  fi
  [ ! -s out ] || fail "'$environment $name $arguments' wrote on stdout: $(cat out)"
}
case_ ""                     "" 1 "$name: no display to open \(DISPLAY and WAYLAND_DISPLAY are not set\);$tail"
case_ "DISPLAY=$nobody"      "" 1 "$name: cannot open the display \(could not connect to display $nobody\);$tail"
# A misspelt Wayland display: named, with where it was looked for, once,
# and nothing of what libwayland or Qt's Wayland plugin said about it.
mkdir -m 700 "$work/run"
wayland="Wayland display wayland-O"
case_ "XDG_RUNTIME_DIR= WAYLAND_DISPLAY=wayland-O" "" 1 \
  "$name: cannot open the display \($wayland: XDG_RUNTIME_DIR is not set\);$tail"
case_ "XDG_RUNTIME_DIR=$work/run WAYLAND_DISPLAY=wayland-O" "" 1 \
  "$name: cannot open the display \($wayland: cannot connect to $work/run/wayland-O: No such file or directory\);$tail"
case_ "XDG_RUNTIME_DIR=$work/run WAYLAND_DISPLAY=wayland-O DISPLAY=$nobody" "" 1 \
  "$name: cannot open the display \($wayland: cannot connect to $work/run/wayland-O: No such file or directory; could not connect to display $nobody\);$tail"
# A chosen platform that cannot start is caught the same way.
case_ "QT_QPA_PLATFORM=xcb"  "" 1 "$name: cannot open the display \(could not connect to display\);$tail"
case_ "" "-platform xcb -display $nobody" 1 \
  "$name: cannot open the display \(could not connect to display $nobody\);$tail"

# -v is --version, with or without a display.
version=$("${bare[@]}" "$program" --version)
for environment in "" "DISPLAY=$nobody"; do
  # shellcheck disable=SC2086
  if ! got=$("${bare[@]}" $environment "$program" -v 2>err) || [ "$got" != "$version" ] || [ -s err ]; then
    fail "'$environment $name -v' printed '$got' (stderr: $(cat err)), not '$version'"
  fi
done

# With the platform chosen, the program starts without a display: it is
# still running two seconds later, and ends when told to.
for chosen in "QT_QPA_PLATFORM=offscreen|" "|-platform offscreen"; do
  environment=${chosen%|*} arguments=${chosen#*|}
  # shellcheck disable=SC2086
  "${bare[@]}" $environment "$program" $arguments >out 2>err &
  pid=$!
  sleep 2
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
  else
    fail "'$environment $name $arguments' did not start: $(cat err)"
  fi
  wait "$pid"
done

[ "$failures" -eq 0 ] || exit 1
echo "$name says in one line that it has no display"
