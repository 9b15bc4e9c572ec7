#!/bin/sh
# Runs a Windows program under Wine for CMake and ctest (the cross build's
# CMAKE_CROSSCOMPILING_EMULATOR): in the Wine prefix WINEPREFIX, finding the
# SDL DLLs through WINEPATH, both set by tools/test-windows.sh; quiet, and
# without the Mono and Gecko installers' prompts.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
