#!/usr/bin/env bash
# Every command and option that `zyntrel-batch --help` names is in its manual
# page, and the page renders without a warning.
#   manual_test.sh ZYNTREL_BATCH MANUAL_PAGE
set -euo pipefail
batch=$1 page=$2

help=$(QT_QPA_PLATFORM=offscreen "$batch" --help)
warnings=$(groff -man -Tascii -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "groff warns about $page:"; echo "$warnings"; exit 1; }
text=$(groff -man -Tascii -P-cbou "$page")

missing=()
for option in $(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
  grep -qF -- "$option" <<<"$text" || missing+=("$option")
done
# The commands stand at the start of the description's lines, above the
# options: "  run   ...".
for command in $(sed -n '/^Options:/q; s/^  \([a-z][a-z]*\) .*/\1/p' <<<"$help" | sort -u); do
  grep -qE "^ +$command( |$)" <<<"$text" || missing+=("command $command")
done
[ ${#missing[@]} -eq 0 ] || { echo "not in $page: ${missing[*]}"; exit 1; }
echo "$page names every command and option of --help"
