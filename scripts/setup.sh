#!/usr/bin/env bash
# Installs what the build needs (Debian packages only) and builds the project into build/.
# Quick when everything is already installed and built.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev
  libpango1.0-dev libcairo2-dev libpng-dev zlib1g-dev libwebp-dev libvorbis-dev libogg-dev
  libcurl4-openssl-dev libpugixml-dev libjsoncpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpixman-1-dev  # the compositor the frame benchmark is measured against
  xvfb xdotool  # a real window without a display: the still-screen CPU benchmark
  fonts-noto-core fonts-noto-cjk  # the type the game resolves its names to: Noto Sans, Thai, Devanagari; CJK
  openjdk-17-jdk-headless
  minisat cadical
  clang libclang-rt-dev
  appstream desktop-file-utils file  # the install test validates the desktop entry and the metadata; cpack reads ELF types with file
  libboost-dev libboost-system-dev libsqlite3-dev libhiredis-dev redis-server  # tessalin-match
  libssl-dev openssl  # accounts' token hashes, wss://; scripts/match-server --tls makes its certificate
  libpq-dev postgresql  # tessalin-match's records when several servers share their players
  chromium  # the rankings page is read by a real browser in the server tests
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# TESSALIN_BUILD_TYPE picks the build type (RelWithDebInfo for a new build); an existing build
# of another type is configured again to it.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${TESSALIN_BUILD_TYPE:-RelWithDebInfo}"
elif [ -n "${TESSALIN_BUILD_TYPE:-}" ] &&
     ! grep -qx "CMAKE_BUILD_TYPE:STRING=${TESSALIN_BUILD_TYPE}" build/CMakeCache.txt; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE="$TESSALIN_BUILD_TYPE"
fi
cmake --build build -j"$(nproc)"
