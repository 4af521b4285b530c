#!/usr/bin/env bash
# Installs what is missing, checks the shell scripts, builds, and runs every
# test in three stages, and stops at the first that fails: lint (shellcheck
# over scripts/, the Slurm job script and the test scripts), normal (the
# normal build and its tests),
# sanitizer (the same under AddressSanitizer + UndefinedBehaviorSanitizer)
# and fuzz (each libFuzzer target for 30 seconds). Any failing test or
# sanitizer report fails its stage. The last line says which stage failed,
# or that all passed. The X11 tests and the smoke test start X servers of
# their own (Xvfb); no display is needed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
# Every build of the test command fails at a compiler warning; the build a
# user's run makes (scripts/run.sh) keeps them warnings.
export ZYNTREL_WERROR=ON
root=$PWD
jobs=$(nproc)

normal() {
  scripts/build.sh normal &&
    (cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
}
sanitizer() {
  scripts/build.sh sanitize &&
    (cd build-asan &&
      ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
      ctest --output-on-failure -j "$jobs" --timeout 900)
}
fuzz() { scripts/fuzz.sh 30; }
lint() {
  local scripts
  mapfile -t scripts < <(git ls-files 'scripts/*.sh' 'packaging/slurm/*.sbatch' 'tests/*.sh' 2>/dev/null ||
    find scripts packaging/slurm tests -name '*.sh' -o -name '*.sbatch')
  shellcheck "${scripts[@]}"
}

# stage NAME COMMAND...: runs COMMAND; the script ends when it fails.
stage() {
  local name=$1; shift
  echo "test.sh: stage $name"
  "$@" || { echo "test.sh: FAILED at the $name stage" >&2; exit 1; }
}
stage packages scripts/install-deps.sh
stage lint lint
stage normal normal
stage sanitizer sanitizer
stage fuzz fuzz
echo "test.sh: passed: lint, normal, sanitizer, fuzz"
