#!/usr/bin/env bash
# Makes UTF-8 locales into a folder of the build, so that tests run the
# programs as a user of that locale does (LOCPATH=FOLDER LANG=de_DE.UTF-8),
# with nothing generated system-wide:
#   make_locales.sh FOLDER de_DE fr_FR tr_TR
# The sources are the locales package's (/usr/share/i18n). A locale made
# before is kept. Each must then give a decimal comma, or the tests that
# rely on it would pass in the C locale without knowing.
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
# One maker at a time in a folder (ctest runs side by side share it): a
# locale is made aside and renamed into place whole, so that a locale in
# place is never removed or replaced under a test that is using it.
exec 9>"$folder/.make_locales.lock"
flock 9
for name in "$@"; do
  target="$folder/$name.UTF-8"
  if [ ! -f "$target/LC_IDENTIFICATION" ]; then
    partial="$target.partial.$$"
    rm -rf "$partial"
    # localedef exits 1 for warnings about its sources; the files tell.
    localedef -i "$name" -f UTF-8 "$partial" || [ -f "$partial/LC_IDENTIFICATION" ] || {
      echo "make_locales: localedef cannot make $name.UTF-8 (the locales package gives its sources)" >&2
      exit 1
    }
    rm -rf "$target" # an incomplete one, left by a maker that was stopped
    mv -T "$partial" "$target"
  fi
  point=$(LOCPATH="$folder" LC_ALL="$name.UTF-8" locale -k decimal_point 2>&1)
  [ "$point" = 'decimal_point=","' ] || { echo "make_locales: $name.UTF-8 gives $point" >&2; exit 1; }
done
echo "make_locales: $* in $folder"
