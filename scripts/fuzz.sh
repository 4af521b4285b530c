#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a
# while: scripts/fuzz.sh [seconds per target, default 30]. The seed corpus is
# the log fixtures of tests/data (for the comparison pairs of them, for the
# plot's texts the logs as they are, for the fleet the fleet logs as one
# fleet, in pairs and alone), and for the Parameters dialog's number fields a
# few numbers around its limits;
# what a run adds is kept in build-fuzz/corpus/. A finding fails the script and
# leaves its input in build-fuzz/ (crash-*, leak-*, timeout-*). With
# ZYNTREL_WERROR=ON (the test command) a compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
dir=build-fuzz
targets=(log_reader_fuzz compare_fuzz field_number_fuzz plot_text_fuzz fleet_fuzz)
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZYNTREL_FUZZ=ON \
  -DZYNTREL_TESTS=OFF -DZYNTREL_BENCH=OFF -DZYNTREL_WERROR="${ZYNTREL_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

seeds="$dir/seeds"
rm -rf "$seeds"
for target in "${targets[@]}"; do mkdir -p "$seeds/$target" "$dir/corpus/$target"; done
cp tests/data/*.txt "$seeds/log_reader_fuzz/"
cp tests/data/*.txt "$seeds/plot_text_fuzz/"
for a in tests/data/*.txt; do
  for b in tests/data/reader_one.txt tests/data/reader_three.txt; do
    { cat "$a"; printf '\n=== log B ===\n'; cat "$b"; } > "$seeds/compare_fuzz/$(basename "$a" .txt)-$(basename "$b")"
  done
done

fleet=(tests/data/fleet_*.txt)
{
  cat "${fleet[0]}"
  for log in "${fleet[@]:1}"; do printf '\n=== log ===\n'; cat "$log"; done
} > "$seeds/fleet_fuzz/fleet"
for a in "${fleet[@]}"; do
  cp "$a" "$seeds/fleet_fuzz/"
  for b in "${fleet[@]}"; do
    [ "$a" = "$b" ] || { cat "$a"; printf '\n=== log ===\n'; cat "$b"; } > "$seeds/fleet_fuzz/$(basename "$a" .txt)-$(basename "$b")"
  done
done

i=0
for field in "" 0 1 5 12 13 " 7 " 007 abc 2147483647 2147483648 4294967295 4294967296 99999999999 \
             00000000000000004294967295; do
  printf '%s' "$field" > "$seeds/field_number_fuzz/field$i"
  i=$((i + 1))
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
# Qt's runtime folder, of this script's own: without one Qt makes /tmp/runtime-USER.
export XDG_RUNTIME_DIR=$PWD/$dir/runtime
install -d -m 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
for target in "${targets[@]}"; do
  echo "fuzz: $target for $seconds s"
  (cd "$dir" && "./fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
     -print_final_stats=1 "corpus/$target" "seeds/$target" 2>"$target.log") || {
    tail -50 "$dir/$target.log" >&2
    exit 1
  }
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)" "$dir/$target.log" || true
done
