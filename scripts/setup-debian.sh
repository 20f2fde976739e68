#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests, the benchmarks and the programs need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # GUI and pages
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webchannel-dev qt6-pdf-dev qt6-image-formats-plugins
  qt6-multimedia-dev libgl-dev libxcb1-dev
  # map and page scripts copied beside the programs
  libjs-leaflet libjs-prototype
  # storage, formats, network, crypto, photos, spreadsheets
  libsqlite3-dev libexpat1-dev zlib1g-dev libminizip-dev libxml2-dev libxml2-utils
  libcurl4-openssl-dev libcrypto++-dev libexiv2-dev libxlsxwriter-dev libimage-exiftool-perl
  libturbojpeg0-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # checks the installed desktop entries and file types
  desktop-file-utils shared-mime-info
  # archive readers the zip writer's tests check against, and the zip command of its benchmark
  unzip zip libarchive-tools python3 python3-openpyxl
  # peer JSON library, used by the JSON benchmark only
  nlohmann-json3-dev
  # reader and writer of GPS files: the exchange tests read our files back with it, and the
  # benchmarks time it as the peer
  gpsbabel
  # measures the peer's peak memory as a child of its own in a benchmark
  time
  # script engine that runs the map pages' generated script in the page writer's tests
  nodejs
  # compiler and libFuzzer of the optional fuzz preset (fuzz/run-fuzzers.sh)
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
