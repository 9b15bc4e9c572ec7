#!/usr/bin/env bash
# The checks that keep the code base as it is, cheapest first: includes
# against the layering, formatting, then clang-tidy over every source of
# src/ with the committed .clang-tidy (tools/tidy.py). Needs a configured
# build directory (for compile_commands.json), by default build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

python3 tools/check_layers.py "$build"
mapfile -t formatted < <(git ls-files --cached --others --exclude-standard 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.cpp')
clang-format --dry-run -Werror "${formatted[@]}"
# clang-tidy over every source of src/ this build compiles (its system's
# own), in parallel, showing all it says; tools/test-windows.sh and
# tools/test-web.sh run it over the Windows and the web build too.
python3 tools/tidy.py "$build" --jobs "${JOBS:-$(nproc)}"
echo "lint: layers, format and clang-tidy clean"
