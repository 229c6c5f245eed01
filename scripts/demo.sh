#!/usr/bin/env bash
# The headless demo: plays scripts/demo.aha on the sample ad configuration from a fresh folder OUT,
# which then holds the run's data directory, event log, screenshots and node dump. `make run` plays
# it when there is no display, and ctest plays it as a test, so what a newcomer runs first cannot
# rot unseen: it fails when the game fails to start, a command or expectation of the script fails,
# or a picture or the dump the script promises is missing.
# Usage: scripts/demo.sh AHA PACK OUT (exit 77, ctest's skip, when PACK has not been baked)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -ne 3 ]; then
    echo "usage: scripts/demo.sh AHA PACK OUT" >&2
    exit 2
fi
aha="$(realpath "$1")"
pack="$(realpath "$2")"
out="$3"
if [ ! -f "$pack/settings.plist" ]; then
    echo "demo: no baked pack at $pack (make assets bakes it)" >&2
    exit 77
fi
rm -rf "$out"
mkdir -p "$out"
cd "$out"
"$aha" --headless --assets "$pack" --ad-service "$here/../assets/adconfig/sample.json" \
    --data data --script "$here/demo.aha" --events events.jsonl
for file in splash.png loading.png top.png howto.png board.png play.png top.json; do
    if [ ! -s "$file" ]; then
        echo "demo: the script wrote no $file" >&2
        exit 1
    fi
done
