#!/usr/bin/env bash
# The Windows build's tests, run at the end of tools/test.sh (after the
# Linux results) or alone:
#
#   tools/test-windows.sh [linux-plumtide]     (default build/plumtide)
#
# Builds the game, the zip and the installer with tools/build-windows.sh
# (the library prefix is reused when complete), cross-builds the unit tests
# and runs them under Wine through ctest, then under Wine in Xvfb: the zip's
# game played (tests/windows/test_zip.py), the installer installed, started
# by its shortcut and uninstalled (test_installer.py), and the first play
# frame compared with the Linux build's pixel for pixel
# (test_same_pixels.py, which needs the Linux binary). Each phase's time is
# printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
linux=$(realpath "${1:-build/plumtide}")
jobs=${JOBS:-$(nproc)}
out=$root/build-windows
prefix=${PLUMTIDE_WINDOWS_PREFIX:-$out/prefix}
# shellcheck source=tools/test-phases.sh
source tools/test-phases.sh

# Wine, Xvfb and xdotool come with the test packages.
tools/setup.sh --tests --no-build
lap "setup"

packages=$(tools/build-windows.sh)
zip=$(grep -- '-windows-x86_64\.zip$' <<<"$packages")
setup=$(grep -- '-setup\.exe$' <<<"$packages")
# Its standard output is the two packages' paths and nothing else, on a
# fresh machine too (where apt-get has installed its tools first).
if [[ $(wc -l <<<"$packages") -ne 2 || ! -f $zip || ! -f $setup ]]; then
    echo "test-windows: tools/build-windows.sh printed more or less than its two packages:" >&2
    printf '%s\n' "$packages" | head -n 20 >&2
    exit 1
fi
lap "game, zip and installer (tools/build-windows.sh)"

# The same commit built again in another folder gives the same zip and
# installer, to the byte.
again=$(PLUMTIDE_WINDOWS_OUT="$out/again" PLUMTIDE_WINDOWS_PREFIX="$prefix" tools/build-windows.sh)
for pair in "$zip $(grep -- '-windows-x86_64\.zip$' <<<"$again")" "$setup $(grep -- '-setup\.exe$' <<<"$again")"; do
    read -r first second <<<"$pair"
    if [[ $(sha256sum <"$first") != $(sha256sum <"$second") ]]; then
        echo "test-windows: a second build of the commit gives another $(basename "$first")" >&2
        exit 1
    fi
done
echo "test-windows: built again elsewhere, the zip and the installer are the same to the byte"
rm -rf "$out/again"
lap "the same packages built again"
# The Windows sources through clang-tidy, as the Linux build's are in lint.
python3 tools/tidy.py "$out/game"
lap "clang-tidy over the Windows sources"

# The unit tests, each run under Wine by ctest (and by GoogleTest's test
# discovery at build time) in a fresh Wine prefix of their own, finding the
# SDL DLLs in the library prefix.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPATH="Z:$(tr / '\\' <<<"$prefix/bin")"
export WINEPATH
unset DISPLAY
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w
# One Wine server for the whole run rather than one per test binary, with
# Wine's own services started now: started by the first test, they would
# inherit its output pipe and keep GoogleTest's discovery waiting.
wineserver -p
wineboot >/dev/null 2>&1 </dev/null
trap 'wineserver -k 2>/dev/null || true' EXIT
lap "Wine prefix for the unit tests"

# -O2 as the Linux test build: GCC 12's -O3 warns falsely (-Wrestrict)
# inside std::string, and warnings are errors.
cmake -S . -B "$out/tests" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DPLUMTIDE_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DPLUMTIDE_TESTS=ON -DPLUMTIDE_BENCH=OFF -DPLUMTIDE_WERROR=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-run.sh" >/dev/null
cmake --build "$out/tests" -j"$jobs"
lap "unit tests built"
(cd "$out/tests" && ctest --output-on-failure -j"$jobs")
lap "unit tests under Wine"
wineserver -k 2>/dev/null || true
trap - EXIT

# End to end, each in a fresh Wine prefix; 77 is a skip, said by the script.
run tests/windows/test_zip.py "$zip"
lap "the zip's game under Wine"
run tests/windows/test_installer.py "$setup"
lap "the installer under Wine"
run tests/windows/test_same_pixels.py "$zip" "$linux" assets
lap "the same pixels as Linux"

report test-windows
