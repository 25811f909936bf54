#!/usr/bin/env bash
# Usage: staging.sh BUILD STAGING EXPECTED_LIST APP_ID
# cmake --install into a staging folder (DESTDIR) with the default prefix
# installs exactly the files listed, and they refer to one another rightly:
# the menu entry's program and icon, the icon's sizes, the metadata's
# launchable, the compressed manual pages.
set -uo pipefail
. "$(dirname "$0")/common.sh"
build=$1 staging=$2 expected=$3 app_id=$4
prefix=usr/local

rm -rf "$staging"
log=$(DESTDIR=$staging cmake --install "$build" --prefix /$prefix 2>&1) ||
  fail "cmake --install failed: $log"

installed=$(cd "$staging" && find . -type f -o -type l | sed 's|^\./||' | sort)
report_difference files "$installed" "$(cat "$expected")" "the staging folder" "$expected" ||
  fail "the installed files differ from the list"

desktop=$staging/$prefix/share/applications/$app_id.desktop
exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$staging/$prefix/bin/$exec_command" ] || fail "Exec=$exec_command is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "$app_id" ] || fail "Icon=$icon is not the icon installed as $app_id"
for folder in "$staging/$prefix/share/icons/hicolor/"*/apps; do
  size=$(basename "$(dirname "$folder")")
  description=$(file -b "$folder/$icon.png")
  [[ $description == "PNG image data, ${size%x*} x ${size#*x},"* ]] ||
    fail "the $size icon is $description"
done

launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' \
  "$staging/$prefix/share/metainfo/$app_id.metainfo.xml")
[ "$launchable" = "$(basename "$desktop")" ] || fail "the metadata launches $launchable"

for page in "$staging/$prefix/share/man/"man*/*; do
  gzip -t "$page" || fail "$page is not gzip"
done
passed "$(wc -l <<<"$installed") files installed as listed"
