#!/bin/sh
# Builds the Debian package build-deb/bramblet_<version>_<arch>.deb: a Release build with
# Debian's hardening flags (dpkg-buildflags), no tests, packed by cpack with dependencies
# computed by dpkg-shlibdeps; then lintian checks it when it is installed.
set -eu
cd "$(dirname "$0")/.."
# Every hardening feature (also immediate binding); passed explicitly because CMake reads
# the environment's flags only when it first configures a build folder, and reads no CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRAMBLET_TESTS=OFF -DBRAMBLET_BENCH=OFF \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/bramblet_*.deb)
if command -v lintian >/dev/null 2>&1; then
    lintian --info "$deb" || true
fi
echo "$deb"
