#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the lint gates
# (tools/lint.sh), unit tests, end-to-end tests in a real X server and a
# Wayland compositor, the Debian package installed and started, then all the
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer (the
# end-to-end tests then run the sanitized binary, so a fault in the real SDL
# paths is caught too), then the Windows build under Wine, and last the web
# edition under node and in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --tests --no-build
jobs=$(nproc)
# Warnings are errors, and the lint gates run before the build, so a
# violation fails in seconds.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMTIDE_TESTS=ON -DPLUMTIDE_BENCH=ON -DPLUMTIDE_WERROR=ON
tools/lint.sh build
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# The Debian package, installed into this system and removed again (as root;
# otherwise it says so and passes).
python3 tests/package/test_package.py .

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPLUMTIDE_SANITIZE=ON -DPLUMTIDE_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
# Not the three that draw through Mesa's software GL (Wayland, the choice of
# desktop, 10-bit X): the leak checker's full unwinding deadlocks inside
# llvmpipe's JIT, and softpipe under the sanitizers is too slow for their
# timing checks.
(cd build-sanitize && ctest --output-on-failure -j"$jobs" -E 'e2e_test_(wayland|desktop|depth)$')

# The Windows build, cross-compiled here and tested under Wine, after the
# Linux results (tools/test-windows.sh).
tools/test-windows.sh build/plumtide

# The web edition, built with emscripten and tested under node and in
# headless Chromium (tools/test-web.sh).
tools/test-web.sh build/plumtide
