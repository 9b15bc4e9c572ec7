#!/usr/bin/env bash
# The web edition's tests, run at the end of tools/test.sh (after the Linux
# results) or alone:
#
#   tools/test-web.sh [linux-plumtide]     (default build/plumtide)
#
# Builds the page with tools/build-web.sh (the library prefix is reused when
# complete), cross-builds the unit tests and runs them under node through
# ctest, then in Debian's headless Chromium and Firefox ESR, driven by
# puppeteer-core from tests/web/package-lock.json: the page played end to
# end (tests/web/test_page.py) and its first play frame compared with the
# Linux build's under Xvfb pixel for pixel (test_same_pixels.py, which needs
# the Linux binary). Each phase's time is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
linux=$(realpath "${1:-build/plumtide}")
jobs=${JOBS:-$(nproc)}
out=$root/build-web
prefix=${PLUMTIDE_WEB_PREFIX:-$out/prefix}
# shellcheck source=tools/test-phases.sh
source tools/test-phases.sh

# Xvfb and xdotool come with the test packages; Chromium and Firefox are the
# browsers, and node and npm drive them (the machine's own, or Debian's
# where it has none).
tools/setup.sh --tests --no-build
browser_packages=(chromium firefox-esr)
command -v node >/dev/null || browser_packages+=(nodejs)
command -v npm >/dev/null || browser_packages+=(npm)
tools/apt-install-missing.sh "${browser_packages[@]}"
# The driver's packages as the lock file pins them; puppeteer-core brings no
# browser of its own.
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
lap "setup"

built=$(tools/build-web.sh)
folder=$(head -n 1 <<<"$built")
# Its standard output is the folder's and the zip's paths and nothing else.
if [[ $(wc -l <<<"$built") -ne 2 || ! -d $folder || ! -f $folder.zip ]]; then
    echo "test-web: tools/build-web.sh printed more or less than its folder and zip:" >&2
    printf '%s\n' "$built" | head -n 20 >&2
    exit 1
fi
lap "the page and its zip (tools/build-web.sh)"

# The unit tests, each run under node by ctest (and by GoogleTest's test
# discovery at build time). emscripten 3.1.6's output needs node's own
# fetch off; Debian's emcc finds its helpers in Debian's module folder.
# Compiled optimized, linked without binaryen's heavier passes: each of the
# sixty links takes 30 s of CPU at -O2, 1.6 s at -O1.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The web sources through clang-tidy, as the Linux build's are in lint.
python3 tools/tidy.py "$out/game"
lap "clang-tidy over the web sources"
cmake -S . -B "$out/tests" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
    -DPLUMTIDE_WEB_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-O1 \
    -DPLUMTIDE_TESTS=ON -DPLUMTIDE_BENCH=OFF -DPLUMTIDE_WERROR=ON \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
cmake --build "$out/tests" -j"$jobs"
lap "unit tests built"
(cd "$out/tests" && ctest --output-on-failure -j"$jobs")
lap "unit tests under node"

# End to end; 77 is a skip, said by the script.
run tests/web/test_page.py "$folder" chromium
lap "the page in Chromium"
run tests/web/test_same_pixels.py "$folder" "$linux" assets chromium
lap "the same pixels as Linux in Chromium"
run tests/web/test_page.py "$folder" firefox
run tests/web/test_same_pixels.py "$folder" "$linux" assets firefox
lap "the page and its pixels in Firefox"

report test-web
