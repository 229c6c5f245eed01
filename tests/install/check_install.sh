#!/usr/bin/env bash
# `make install` staged under a scratch DESTDIR: the program, its pack, the menu entry and the
# AppStream file (each passing its validator) and the icon; then the installed program plays a
# line of script from the installed pack, with no --assets.
# Usage: check_install.sh BUILD_DIR PACK_DIR. Exit 77 (skipped) when there is no baked pack.
set -euo pipefail

build=$1
pack=$2
if [ ! -f "$pack/settings.plist" ]; then
  echo "no baked pack at $pack; skipped"
  exit 77
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >/dev/null
root="$stage/usr/local"
id=org.ahaphoto.ahaphoto

test -x "$root/bin/aha-photo" || { echo "no program at $root/bin/aha-photo"; exit 1; }
desktop-file-validate "$root/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml"
icon="$root/share/icons/hicolor/256x256/apps/$id.png"
if [ "$(head -c 4 "$icon" | od -An -tx1 | tr -d ' \n')" != "89504e47" ]; then
  echo "the icon $icon is not a PNG"
  exit 1
fi
if [ -e "$root/share/aha-photo/assets/.bake-stamps.json" ]; then
  echo "the baker's own stamps were installed with the pack"
  exit 1
fi

echo "expect scene top" | "$root/bin/aha-photo" --headless --data "$stage/data" --start top \
  --script - --events "$stage/events.jsonl" 2>/dev/null
if ! grep -q "play:$root/share/aha-photo/assets/sounds/" "$stage/events.jsonl"; then
  echo "the installed program did not play from the installed pack:"
  grep '"play:' "$stage/events.jsonl" | head -3
  exit 1
fi
echo "installed and validated under $root"
