#!/usr/bin/env bash
# The package as a user gets it: built by CPack from the build folder,
# unpacked into a throwaway root, its programs and files where they belong
# (the Slurm job script naming the packaged program), its AppStream metadata
# valid, the installed zyntrel-batch running a short benchmark, and lintian
# finding no error.
#   package_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/out/zyntrel_*_amd64.deb)
echo "built $(basename "$deb")"

# A Debian revision, and the run-time dependencies that the shared-library
# scan cannot see, each package named once.
version=$(dpkg-deb --field "$deb" Version)
[[ $version =~ ^[0-9.]+-[0-9]+$ ]] || fail "version $version has no Debian revision"
depends=$(dpkg-deb --field "$deb" Depends)
for package in fonts-liberation libqt6svg6 libqt6widgets6 libc6; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
twice=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | sort | uniq -d)
[ -z "$twice" ] || fail "Depends names $twice more than once: $depends"

root=$tmp/root
dpkg -x "$deb" "$root"
for file in usr/bin/zyntrel3 usr/bin/zyntrel2 usr/bin/zyntrel-batch \
            usr/share/applications/org.zyntrel.Zyntrel3.desktop usr/share/applications/org.zyntrel.Zyntrel2.desktop \
            usr/share/metainfo/org.zyntrel.Zyntrel3.metainfo.xml usr/share/metainfo/org.zyntrel.Zyntrel2.metainfo.xml \
            usr/share/bash-completion/completions/zyntrel-batch \
            usr/share/icons/hicolor/scalable/apps/zyntrel.svg usr/share/icons/hicolor/48x48/apps/zyntrel.png \
            usr/share/man/man1/zyntrel3.1.gz usr/share/man/man1/zyntrel2.1.gz usr/share/man/man1/zyntrel-batch.1.gz \
            usr/share/doc/zyntrel/README.md usr/share/doc/zyntrel/copyright \
            usr/share/zyntrel/slurm/zyntrel-fleet.sbatch; do
  [ -s "$root/$file" ] || fail "$file is not in the package"
done
# The job script runs the packaged program where no ZYNTREL_BATCH says otherwise.
fleet=$root/usr/share/zyntrel/slurm/zyntrel-fleet.sbatch
{ [ -x "$fleet" ] && grep -qx 'installed_program="/usr/bin/zyntrel-batch".*' "$fleet"; } ||
  fail "zyntrel-fleet.sbatch is not executable or does not name /usr/bin/zyntrel-batch"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop entries"
for entry in "$root"/usr/share/applications/*.desktop; do
  grep -qx 'Icon=zyntrel' "$entry" || fail "$entry names another icon"
  program=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "$root/usr/bin/$program" ] || fail "$entry starts $program, which is not installed"
done
# Software centres build their listings from the metadata; in the tree,
# each launches a desktop entry that is there.
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "AppStream metadata"
appstreamcli validate-tree --no-net "$root/usr" || fail "AppStream metadata and the desktop entries"
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' \
       "$root/usr/share/icons/hicolor/48x48/apps/zyntrel.png")
[ "$size" = "48 48" ] || fail "the PNG icon is $size, not 48 48"

# The installed batch program, run from a folder of its own.
mkdir "$tmp/run"
(cd "$tmp/run" && "$root/usr/bin/zyntrel-batch" run --max 2 --passes 1 --yes >"$tmp/run.out" 2>"$tmp/run.err") ||
  { cat "$tmp/run.err"; fail "the installed zyntrel-batch run"; }
[ "$(grep -c '^     Zyntrel Test' "$tmp/run/Zyntrel.txt")" = 1 ] || fail "no log entry from the installed program"
"$root/usr/bin/zyntrel3" --version | grep -q '3.00' || fail "zyntrel3 --version"
"$root/usr/bin/zyntrel2" --version | grep -q '2.00' || fail "zyntrel2 --version"

# lintian's temporary files (mldbm-elf-*) go to this test's folder, and go with it.
TMPDIR=$tmp lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
echo "package installs and runs: $(dpkg-deb --field "$deb" Package) $(dpkg-deb --field "$deb" Version)"
