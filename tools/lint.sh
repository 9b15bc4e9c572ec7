#!/usr/bin/env bash
# The checks that keep the code base as it is, cheapest first: includes
# against the layering, formatting, then clang-tidy over every source of
# src/ with the committed .clang-tidy. Needs a configured build directory
# (for compile_commands.json), by default build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

python3 tools/check_layers.py
mapfile -t formatted < <(git ls-files --cached --others --exclude-standard 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.cpp')
clang-format --dry-run -Werror "${formatted[@]}"
# One file per process, in parallel; the first warning fails the run. The
# Windows siblings are not in a Linux build's compile commands.
printf '%s\n' src/*/*.cpp | grep -v '_windows\.cpp$' | xargs -P"${JOBS:-$(nproc)}" -n1 clang-tidy -p "$build" --quiet 2>/dev/null
echo "lint: layers, format and clang-tidy clean"
