#!/usr/bin/env bash
# Installs what the web build needs, into the machine (Debian packages) and into build-web/deps
# (everything else). Safe to run again: each step is skipped once its result is there.
#   - emscripten, chromium and tclsh from Debian (as root, like scripts/deps.sh);
#   - the sources of SDL2, SDL2_mixer, SQLite, zlib, libpng, libjpeg-turbo, pugixml and
#     nlohmann-json from Debian's source packages (apt-get source into a private folder; the
#     machine's apt setup is left alone), built for the browser into build-web/deps/prefix;
#   - playwright-core from npm into web/test/node_modules (pinned by web/test/package-lock.json).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
deps=${WEB_DEPS:-$root/build-web/deps}
prefix=$deps/prefix
jobs=${JOBS:-2}

# --- Debian packages ----------------------------------------------------------------------
packages=(emscripten chromium tcl ca-certificates)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm comes with a node from elsewhere; Debian's node needs Debian's npm.
if ! command -v npm >/dev/null; then
  missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-deps.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  echo "web-deps.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's emcc runs its own node scripts, which look for Debian's node modules.
source "$root/scripts/web-env.sh"

# --- Source packages ----------------------------------------------------------------------
sources=(libsdl2 libsdl2-mixer sqlite3 zlib libpng1.6 libjpeg-turbo pugixml nlohmann-json3)
src=$deps/src
mkdir -p "$src"
if [ ! -f "$src/.fetched" ]; then
  apt_dir=$deps/apt
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # One deb-src stanza for the same mirror and keyring the machine's deb lines use.
  cat > "$apt_dir/parts/debian-src.sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
            -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" update -qq
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only -qq "${sources[@]}")
  for dsc in "$src"/*.dsc; do
    (cd "$src" && dpkg-source -x "$dsc" >/dev/null)
  done
  touch "$src/.fetched"
fi
srcdir() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | sort | tail -1; }

# --- Libraries for the browser --------------------------------------------------------------
mkdir -p "$prefix" "$deps/build"
cmake_lib() {  # name source-dir cmake-args...
  local name=$1 dir=$2
  shift 2
  [ -f "$deps/build/.$name" ] && return 0
  echo "web-deps.sh: building $name for the browser"
  emcmake cmake -S "$dir" -B "$deps/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$deps/build/$name.log" 2>&1 ||
    { tail -30 "$deps/build/$name.log"; exit 1; }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 ||
    { tail -30 "$deps/build/$name.log"; exit 1; }
  touch "$deps/build/.$name"
}

# zlib's CMake file wants the Windows resource that Debian's source leaves out: its few C files
# are compiled by hand instead.
if [ ! -f "$prefix/lib/libz.a" ]; then
  echo "web-deps.sh: building zlib for the browser"
  zs=$(srcdir zlib)
  mkdir -p "$deps/build/zlib" "$prefix/lib" "$prefix/include"
  (cd "$deps/build/zlib" &&
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
             inftrees trees uncompr zutil; do emcc -O2 -DHAVE_UNISTD_H -c "$zs/$f.c" -o "$f.o"; done &&
    emar rcs "$prefix/lib/libz.a" ./*.o)
  cp "$zs/zlib.h" "$zs/zconf.h" "$prefix/include/"
fi
cmake_lib libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY=
# Its type-size probe reads a wrong size from emcc's output; wasm32's size_t and long are 4 bytes.
cmake_lib libjpeg "$(srcdir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
  -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
cmake_lib pugixml "$(srcdir pugixml)" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
cmake_lib nlohmann_json "$(srcdir nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON
cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib sdl2_mixer "$(srcdir libsdl2-mixer)" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_MOD_XMP=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"

if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  echo "web-deps.sh: building sqlite3 for the browser"
  sq=$(srcdir sqlite3)
  mkdir -p "$deps/build/sqlite3"
  (cd "$deps/build/sqlite3" && "$sq/configure" >/dev/null && make -s sqlite3.c >/dev/null)
  (cd "$deps/build/sqlite3" &&
    emcc -O2 -c sqlite3.c -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -o sqlite3.o &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o)
  cp "$deps/build/sqlite3/sqlite3.h" "$prefix/include/"
fi

# --- The browser driver for make web-test ------------------------------------------------
if [ ! -d "$root/web/test/node_modules/playwright-core" ]; then
  echo "web-deps.sh: installing playwright-core from npm"
  (cd "$root/web/test" && npm ci --no-audit --no-fund --ignore-scripts --silent)
fi
