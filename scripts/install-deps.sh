#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Safe to run again: packages already present are skipped, and the package
# index is refreshed at most once per run (and only when something is missing).
set -euo pipefail

packages=(
  # toolchain
  build-essential make cmake ninja-build pkg-config g++ clang clang-format libclang-rt-14-dev ccache jq
  # window, GL, input, audio device
  libsdl2-dev libepoxy-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri mesa-utils
  # text and pictures
  libfreetype-dev fonts-dejavu-core libstb-dev
  # audio decoding and encoding
  libvorbis-dev libmpg123-dev
  # network, JSON, formatting
  libboost-dev libssl-dev ca-certificates libcurl4-openssl-dev libsimdjson-dev rapidjson-dev libfmt-dev
  # server storage, signatures, ids
  libsqlite3-dev libsodium-dev uuid-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # end-to-end runs: a virtual display, input injection, screenshots, audio analysis
  xvfb xauth xdotool imagemagick x11-utils sox curl
  # an MP3 encoder for the music tests' tracks
  lame
  # the Debian packages' checks: the package linter, the desktop entry's,
  # the metainfo's and the unit's validators, and promtool for the metrics
  # page; debootstrap for the fresh-root install of the packages
  lintian desktop-file-utils appstream systemd prometheus debootstrap
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    # Nothing to raise our rights with: say what to run as root, then stop.
    echo "install-deps: ${#missing[@]} Debian packages are missing, and installing them needs root." >&2
    echo "install-deps: run this as root, then run the command again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
