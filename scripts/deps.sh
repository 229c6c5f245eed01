#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Safe to run again: it only
# installs what is missing, and runs apt-get update at most once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpugixml-dev nlohmann-json3-dev
  libpng-dev libjpeg-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libcairo2-dev libfreetype-dev
  # `make install`'s checks of the desktop entry and the AppStream file.
  desktop-file-utils appstream
  fonts-motoya-l-maruberi fonts-dejavu-core
  # The stages' photographs (credits in assets/stages/CREDITS.md).
  mate-backgrounds plasma-workspace-wallpapers lomiri-wallpapers-20.04 lomiri-wallpapers-16.04
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "deps.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get update -qq; then
  echo "deps.sh: apt-get update failed; is the Debian mirror reachable?" >&2
  exit 1
fi
if ! apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "deps.sh: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
