#!/usr/bin/env bash
# Builds the Debian package of a build with scripts/package (which lints it) and
# checks what it holds: check_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$source/scripts/package" --no-build --check "$build" >"$build/deb-check.log" || {
  cat "$build/deb-check.log" >&2
  exit 1
}
deb=$(ls "$build"/deb/corvena_*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')

while read -r f; do
  case "$f" in ''|'#'*) continue ;; esac
  grep -qx "./usr/$f" <<<"$listing" || fail "not in the package: /usr/$f"
done <"$here/installed_files.txt"
for page in "$source"/docs/*.1; do
  grep -qx "./usr/share/man/man1/$(basename "$page").gz" <<<"$listing" || fail "manual page not in the package: $(basename "$page")"
done

# Dependencies computed from the programs, and the font.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-dejavu-core libqt6widgets6 libqt6serialport6 libc6; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = electronics ] || fail "Section is not electronics"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
tail -n 1 "$build/deb-check.log"
echo "package: $(basename "$deb") holds every file"
