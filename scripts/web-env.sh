# Sourced by the web build's scripts: what Debian's emscripten and our node tools need.
# emcc's node scripts require Debian's node modules (acorn and friends); a node that did not
# come from Debian does not look there by itself.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
