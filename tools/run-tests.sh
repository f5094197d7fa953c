#!/bin/sh
# Builds and runs the whole test suite; window tests use the offscreen platform.
set -eu
cd "$(dirname "$0")/.."
tools/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
