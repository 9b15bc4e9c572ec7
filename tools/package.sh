#!/usr/bin/env bash
# Builds the Debian package of the game and prints the path of the .deb:
# a Release build without tests or benchmarks, with Debian's own compiler
# and linker flags (hardening included), packed by CPack.
#
#   tools/package.sh [build-dir]      (default: build-package/)
#
# Needs what tools/setup.sh installs, and dpkg-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
mkdir -p "$build"
build=$(cd "$build" && pwd)

if ! command -v dpkg-shlibdeps >/dev/null || ! command -v dpkg-buildflags >/dev/null; then
    echo "tools/package.sh: needs dpkg-dev (apt-get install dpkg-dev)" >&2
    exit 1
fi
# CMake takes no CPPFLAGS of its own, so they join the compiler flags. The
# build folder's paths (the layers' include roots are under it) are kept
# out of the debug notes, so that the same commit built anywhere gives the
# same package; its files' times are the commit's (SOURCE_DATE_EPOCH).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -ffile-prefix-map=$build=build"
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y packaging/debian/changelog)}"
export SOURCE_DATE_EPOCH
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLUMTIDE_TESTS=OFF -DPLUMTIDE_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >&2
cmake --build "$build" -j"${JOBS:-$(nproc)}" >&2
rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/package/*.deb
