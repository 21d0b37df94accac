#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the tree as a desktop
# and a user would see it: check_install_tree.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

# Every file named in the list, and a compressed manual page for each page in docs/.
while read -r f; do
  case "$f" in ''|'#'*) continue ;; esac
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done <"$here/installed_files.txt"
for page in "$source"/docs/*.1; do
  [ -f "$prefix/share/man/man1/$(basename "$page").gz" ] || fail "manual page not installed: $(basename "$page")"
done
for program in "$prefix"/bin/*; do
  [ -x "$program" ] || fail "not executable: $program"
  [ -f "$prefix/share/man/man1/$(basename "$program").1.gz" ] || fail "no manual page for $(basename "$program")"
done

# The desktop entry: valid, starting a program that is installed, with an icon that is.
desktop=$prefix/share/applications/corvena.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"
# Only the types Corvena opens for what they are: a generic type (every
# binary file, every text) would make it the handler of files it knows
# nothing about.
for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
  case "$type" in
    application/octet-stream|text/plain|application/x-binary|inode/*|all/*|*/\*)
      fail "MimeType claims the generic type $type" ;;
  esac
done
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon has no scalable icon"
for png in "$prefix"/share/icons/hicolor/*x*/apps/"$icon".png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file -b "$png" | grep -q "^PNG image data, ${size/x/ x }," || fail "$png is not a $size PNG: $(file -b "$png")"
done

# The MIME package of the Intel HEX type: valid against shared-mime-info's
# schema where the system has it (Debian 12 ships none: well-formed then),
# taken by update-mime-database without a word (it says what is wrong, yet
# ends with 0), and giving text/x-ihex its name patterns. Every type the
# desktop entry opens is defined there or in the system's database.
mime=$prefix/share/mime/packages/corvena.xml
schema=$(ls /usr/share/shared-mime-info/*.rng /usr/share/xml/shared-mime-info/*.rng 2>/dev/null | head -n 1 || true)
if ! command -v xmllint >/dev/null; then
  echo "SKIP: xmllint (libxml2-utils) is not installed: $mime is not parsed" >&2
elif [ -n "$schema" ]; then
  out=$(xmllint --noout --relaxng "$schema" "$mime" 2>&1) || fail "xmllint --relaxng $schema: $out"
else
  out=$(xmllint --noout "$mime" 2>&1) || fail "xmllint: $out"
fi
if ! command -v update-mime-database >/dev/null; then
  echo "SKIP: update-mime-database (shared-mime-info) is not installed: $mime is not compiled" >&2
else
  mkdir -p "$work/mime/packages"
  cp "$mime" "$work/mime/packages/"
  out=$(XDG_DATA_HOME=$work XDG_DATA_DIRS=$work update-mime-database "$work/mime" 2>&1) || fail "update-mime-database failed"
  [ -z "$out" ] || fail "update-mime-database: $out"
  for glob in '*.hex' '*.ihx' '*.ihex'; do
    grep -qxF "50:text/x-ihex:$glob" "$work/mime/globs2" || fail "text/x-ihex has no glob $glob"
  done
  grep -qxF "text/x-ihex text/plain" "$work/mime/subclasses" || fail "text/x-ihex is no sub-class of text/plain"
  for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
    grep -qxF "$type" "$work/mime/types" /usr/share/mime/types 2>/dev/null || fail "MimeType $type is defined nowhere"
  done
fi

# The AppStream data: valid, launching the desktop entry, naming this version
# as the newest release and only programs that are installed.
metainfo=$prefix/share/metainfo/corvena.metainfo.xml
if ! out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1); then
  fail "appstreamcli validate: $out"
fi
python3 - "$metainfo" "$prefix" "$version" <<'PY' || failures=$((failures + 1))
import os, sys, xml.etree.ElementTree as ET
metainfo, prefix, version = sys.argv[1:]
root = ET.parse(metainfo).getroot()
problems = []
launchable = root.find("launchable").text
if not os.path.isfile(os.path.join(prefix, "share/applications", launchable)):
    problems.append(f"launchable {launchable} is not installed")
newest = root.find("releases/release").get("version")
if newest != version:
    problems.append(f"newest release is {newest}, the program is {version}")
for binary in root.iter("binary"):
    if not os.access(os.path.join(prefix, "bin", binary.text), os.X_OK):
        problems.append(f"provides binary {binary.text} that is not installed")
if root.find("project_license").text != "GPL-2.0-or-later":
    problems.append("project_license is not GPL-2.0-or-later")
for p in problems:
    print("FAIL:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

# The udev rule.
rules=$prefix/lib/udev/rules.d/60-corvena.rules
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify --resolve-names=never "$rules" >/dev/null || fail "udevadm verify $rules"
fi
python3 "$here/check_udev_rules.py" "$rules" "$metainfo" || fail "udev rule"

# The manual pages render without a warning, and the doc files are good gzip.
for page in "$prefix"/share/man/man1/*.gz; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page failed"
  [ -z "$out" ] || fail "man -l $(basename "$page"): $out"
  name=$(basename "$page" .1.gz)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
  grep -Eq "^ +$name +- " <<<"$text" || fail "$(basename "$page") does not name $name"
done
gzip -t "$prefix/share/doc/corvena/changelog.Debian.gz" || fail "changelog.Debian.gz is not gzip"
grep -q "^License: GPL-2+" "$prefix/share/doc/corvena/copyright" || fail "copyright names no GPL-2+"

# The installed programs start from the tree: corvena-sim answers --help, and
# corvena runs (on no port at all) until it is stopped.
help=$("$prefix/bin/corvena-sim" --help) || fail "installed corvena-sim --help failed"
grep -q -- "--throttle" <<<"$help" || fail "installed corvena-sim --help lists no options"
help=$("$prefix/bin/corvena-cli" --lang en --help) || fail "installed corvena-cli --help failed"
grep -q -- "--chip NAME" <<<"$help" || fail "installed corvena-cli --help lists no options"
mkdir -p "$work/run"
set +e
CORVENA_RUNTIME_DIR=$work/run CORVENA_PORTS="" QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/corvena" >"$work/corvena.log" 2>&1
rc=$?
set -e
[ "$rc" -eq 124 ] || fail "installed corvena ended by itself (status $rc): $(cat "$work/corvena.log")"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree: every check passed"
