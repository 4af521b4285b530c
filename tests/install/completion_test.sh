#!/usr/bin/env bash
# The bash completion of zyntrel-batch, sourced and called as bash calls it:
# it offers every command and option that --help names and no other, the
# values of the options that have a few, and file names.
#   completion_test.sh COMPLETION ZYNTREL_BATCH
set -uo pipefail
completion=$1 batch=$2
help=$(QT_QPA_PLATFORM=offscreen "$batch" --help)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: $completion does not source"; exit 1; }
complete -p zyntrel-batch | grep -q -- '-F _zyntrel_batch' || { echo "FAIL: no completion for zyntrel-batch"; exit 1; }
failures=0

# offered WORD...: what the completion offers for the last WORD, sorted, on
# one line, "|" between. The words are split as bash splits them ("--log=a"
# is "--log" "=" "a").
offered() {
  COMP_WORDS=(zyntrel-batch "$@")
  COMP_CWORD=$#
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  _zyntrel_batch
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd '|'
}
# expect "WORD..." "OFFERED|OFFERED..." (in any order)
expect() {
  local words
  read -ra words <<<"$1"
  [[ $1 == *" " || -z $1 ]] && words+=("")  # a trailing blank: the cursor on a new word
  local got want
  got=$(offered "${words[@]}")
  want=$(tr '|' '\n' <<<"$2" | sed '/^$/d' | sort | paste -sd '|')
  [ "$got" = "$want" ] || { echo "FAIL: zyntrel-batch $1<Tab> offers '$got', not '$want'"; failures=$((failures + 1)); }
}

list() { tr ' ' '\n' | sed '/^$/d' | paste -sd '|'; }
# What --help names: the commands above "Options:", then every option.
commands=$(sed -n '/^Options:/q; s/^  \([a-z][a-z]*\) .*/\1/p' <<<"$help" | list)
options=$(sed -n '/^Options:/,/^Arguments:/p' <<<"$help" | grep -oE -- '(^|[ ,])--?[a-z][a-z0-9-]*' | tr -d ' ,' | list)

expect "" "$commands"
expect "--" "$(tr '|' '\n' <<<"$options" | grep -- '^--' | paste -sd '|')"
expect "-" "$options"
expect "t" "table"
expect "f" "fleet"
expect "p" "probe"
# Options go before the command and after it; after the command run, which
# takes no files, only options follow.
expect "--passes 3 " "$commands"
expect "--log = x.txt " "$commands"
expect "run " "$options"
expect "run --cs" "--csv"
expect "probe " "$options"
# Values.
expect "run --edition " "2|3"
expect "run --min 1" "1|16|128|1024"
expect "run --passes 1" "1|10|11|12"
expect "run --seconds " ""
expect "show x.txt --entry " ""

# --cpu offers the processors this shell may run on: one, and the first two.
IFS=, read -ra allowed <<<"$(taskset -pc $$ | sed 's/.*: //')"
first=${allowed[0]%-*}
got=$(taskset -c "$first" bash -c "source '$completion'; COMP_WORDS=(zyntrel-batch run --cpu ''); COMP_CWORD=3;
                                     _zyntrel_batch; echo \"\${COMPREPLY[*]}\"")
[ "$got" = "$first" ] || { echo "FAIL: --cpu on processor $first alone offers '$got'"; failures=$((failures + 1)); }
all=$(for range in "${allowed[@]}"; do seq "${range%-*}" "${range#*-}"; done | paste -sd '|')
expect "run --cpu " "$all"

# File names, with a blank in one, after the commands that take files and
# after the options that name a file, also written --option=FILE.
cd "$work" && mkdir sub && touch a.txt "b log.txt" c.svg
expect "show " "a.txt|b log.txt|c.svg|sub"
expect "compare a.txt b" "b log.txt"
expect "run --json " "a.txt|b log.txt|c.svg|sub"
expect "run --plot c" "c.svg"
expect "run --log = a" "a.txt"
expect "table --csv = " "a.txt|b log.txt|c.svg|sub"
expect "fleet a.txt --plot c" "c.svg"
expect "fleet a.txt b" "b log.txt"

[ "$failures" -eq 0 ] || exit 1
echo "the completion offers the commands, options, values and files of zyntrel-batch"
