#!/usr/bin/env bash
# clang-tidy over the sources with the checks of .clang-tidy. It reads the build's compile commands,
# less the flags only GCC knows (-Wno-restrict, a g++ 12 workaround), which clang would take as an
# error of its own. Usage: scripts/tidy.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json; configure the build first" >&2
    exit 2
fi
mkdir -p "$build/tidy"
sed -e 's/ -Wno-restrict//g' "$build/compile_commands.json" > "$build/tidy/compile_commands.json"
git ls-files 'engine/*.cpp' 'game/*.cpp' 'desktop/*.cpp' 'tools/*.cpp' 'bench/*.cpp' |
    xargs -P "$(nproc 2>/dev/null || echo 2)" -n 4 clang-tidy -p "$build/tidy" --quiet
