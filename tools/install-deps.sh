#!/bin/sh
# Installs the Debian 12 packages Bramblet needs to build, run and test.
# Runs apt through sudo when not already root.
set -eu
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config python3 \
  qt6-base-dev qt6-translations-l10n qt6-declarative-dev qt6-multimedia-dev qt6-speech-dev qt6-svg-dev libqt6svg6 \
  qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng espeak-ng \
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
  libsqlite3-dev libfreexl-dev libxlsxwriter-dev libzip-dev libexpat1-dev libcurl4-openssl-dev \
  libxcb1-dev libxcb-keysyms1-dev x11proto-dev libgtest-dev libgmock-dev libbenchmark-dev \
  qt6-charts-dev libical-dev libsodium-dev chrony \
  fonts-wqy-microhei xvfb xauth jwm xdotool imagemagick sox
