#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run the demo.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  cmake g++ make ccache pkg-config git ca-certificates openssl
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-httpserver-dev
  qt6-websockets-dev qt6-webengine-dev qt6-multimedia-dev qt6-svg-dev
  qt6-image-formats-plugins qt6-l10n-tools libqt6opengl6-dev
  libplist-dev libplist-utils
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # a PulseAudio server with a null sink: the audio devices of the media tests
  pulseaudio
  libcpp-httplib-dev libssl-dev libsqlite3-dev
  # the local service decodes uploaded pictures without a GUI module
  libjpeg62-turbo-dev libpng-dev
  libgl-dev libxkbcommon-dev
  fonts-wqy-microhei
  # Qt's own texts (the photo picker's) in Chinese
  qt6-translations-l10n
  xvfb xauth
  # quicker builds (scripts/test.sh); clang with its sanitizer and libFuzzer
  # runtimes for the sanitizer build and the fuzz targets
  ninja-build lld clang libclang-rt-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# One query for every package: the demo runs this before each start.
declare -A installed=()
while read -r name state; do
  if [ "$state" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
echo "setup: installed ${#missing[@]} package(s)"
