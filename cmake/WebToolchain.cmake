# The browser build: Debian's emscripten, with the libraries scripts/web-deps.sh built for it in
# AHA_WEB_PREFIX (build-web/deps/prefix by default). Used by `make web`:
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT AHA_WEB_PREFIX)
  get_filename_component(AHA_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-web/deps/prefix" ABSOLUTE)
endif()
set(AHA_WEB_PREFIX "${AHA_WEB_PREFIX}" CACHE PATH "The browser builds of SDL2, SQLite, libpng, ...")

# Our libraries first; the sysroot's own config for SDL2 would point at emscripten's port, which
# downloads at build time.
list(PREPEND CMAKE_FIND_ROOT_PATH "${AHA_WEB_PREFIX}")
set(SDL2_DIR "${AHA_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "" FORCE)
set(ENV{PKG_CONFIG_LIBDIR} "${AHA_WEB_PREFIX}/lib/pkgconfig:${AHA_WEB_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Programs built here run under node (emscripten's fetch shadows node's own).
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING "" FORCE)
