#!/usr/bin/env bash
# Installs what the game needs on Debian 12 and builds it into build/.
# With --tests it also installs what the test suite needs and builds with
# warnings as errors; with --no-build as well it only installs.
set -euo pipefail
cd "$(dirname "$0")/.."

# The GL libraries: where the window has no framebuffer of its own (Wayland),
# frames go through SDL's GL renderer, which SDL loads only when it is used.
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
          libsdl2-ttf-dev libfontconfig-dev libutf8proc-dev libx11-dev fonts-dejavu-core fonts-symbola
          libegl1 libegl-mesa0 libgl1 libglx-mesa0 libgl1-mesa-dri)
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils imagemagick sox libsox-fmt-mp3 python3
               sway grim pulseaudio pulseaudio-utils)
    # The window's life: two window managers (xfwm4 on a D-Bus session of
    # its own) and xrandr (xprop, which tells when one is ready, is in x11-utils).
    packages+=(openbox xfwm4 dbus-daemon x11-xserver-utils)
    # The lint gates of tools/lint.sh.
    packages+=(clang-format clang-tidy)
    # The package test: building the .deb, its validators, and man for the manual.
    packages+=(dpkg-dev lintian desktop-file-utils appstream man-db)
    # The Windows build's tests (tools/test-windows.sh): Wine, and unzip for the zip.
    packages+=(wine wine64 fonts-wine unzip)
fi

tools/apt-install-missing.sh "${packages[@]}"

[[ "${2:-}" == "--no-build" ]] && exit 0
tests=OFF
[[ "${1:-}" == "--tests" ]] && tests=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMTIDE_TESTS=$tests -DPLUMTIDE_BENCH=$tests \
    -DPLUMTIDE_WERROR=$tests
cmake --build build -j"$(nproc)"
