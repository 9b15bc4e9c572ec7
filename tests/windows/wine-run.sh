#!/bin/sh
# Runs a Windows program under Wine for CMake and ctest (the cross build's
# CMAKE_CROSSCOMPILING_EMULATOR): in the Wine prefix WINEPREFIX, finding the
# SDL DLLs through WINEPATH, both set by tools/test-windows.sh; quiet, and
# without the Mono and Gecko installers' prompts.
#
# On a loaded machine Wine now and then fails to start a program at all: it
# ends at once with status 1 and not a byte of output, where every test
# program prints at least its banner. Such a run is started once more; any
# run that printed something stands as it is.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    wine "$@" >"$out" 2>"$err"
    status=$?
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 2 ]; then
        cat "$out"
        cat "$err" >&2
        exit "$status"
    fi
    echo "wine-run: $1 ended with status $status and no output; starting it again" >&2
done
