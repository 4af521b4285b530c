#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in the normal
# build and in the AddressSanitizer + UndefinedBehaviorSanitizer build.
# Any failing test or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

scripts/build.sh normal
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

scripts/build.sh sanitize
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900)

scripts/fuzz.sh 30  # each libFuzzer target for 30 seconds
