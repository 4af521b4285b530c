#!/usr/bin/env bash
# A program's manual page and its --help agree: every command and option that
# --help names is in the page, every option that the page's OPTIONS section
# lists is in --help, and the page renders without a warning.
#   manual_test.sh PROGRAM MANUAL_PAGE
set -euo pipefail
program=$1 page=$2

help=$(QT_QPA_PLATFORM=offscreen "$program" --help)
warnings=$(groff -man -Tascii -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "groff warns about $page:"; echo "$warnings"; exit 1; }
text=$(groff -man -Tascii -P-cbou "$page")

missing=()
while read -r option; do
  grep -qF -- "$option" <<<"$text" || missing+=("$option")
done < <(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)
# The commands stand at the start of the description's lines, above the
# options: "  run   ...".
while read -r command; do
  grep -qE "^ +$command( |$)" <<<"$text" || missing+=("command $command")
done < <(sed -n '/^Options:/q; s/^  \([a-z][a-z]*\) .*/\1/p' <<<"$help" | sort -u)
[ ${#missing[@]} -eq 0 ] || { echo "not in $page: ${missing[*]}"; exit 1; }

# The page's options are the tags of its OPTIONS section: "       -v, --version".
options=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$text" | grep -E '^ {7}-' | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-z0-9-]*' |
          tr -d ' ,' | sort -u)
[ -n "$options" ] || { echo "$page lists no options"; exit 1; }
unknown=()
for option in $options; do
  grep -qE -- "(^|[ ,])$option([ ,=<]|$)" <<<"$help" || unknown+=("$option")
done
[ ${#unknown[@]} -eq 0 ] || { echo "$page lists what --help does not: ${unknown[*]}"; exit 1; }
echo "$page and --help name the same commands and options"
