#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh [normal|sanitize|run].
# normal   -> build/        programs, tests and benchmarks (benchmarks are built, not run)
# run      -> build-run/    the programs alone, as scripts/run.sh builds them
# sanitize -> build-asan/   programs and tests with AddressSanitizer + UndefinedBehaviorSanitizer
# ZYNTREL_WERROR=ON in the environment makes every warning an error (the
# test command sets it); otherwise warnings stay warnings. It is passed on
# each configure, so the folder follows its latest caller.
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-normal}
jobs=$(nproc)
case "$kind" in
  normal)   dir=build;      flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Release -DZYNTREL_SANITIZE=ON -DZYNTREL_BENCH=OFF) ;;
  run)      dir=build-run;  flags=(-DCMAKE_BUILD_TYPE=Release -DZYNTREL_TESTS=OFF -DZYNTREL_BENCH=OFF) ;;
  *) echo "usage: scripts/build.sh [normal|sanitize|run]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" "${flags[@]}" -DZYNTREL_WERROR="${ZYNTREL_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "$jobs"
