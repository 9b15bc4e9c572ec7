#!/usr/bin/env bash
# The checks that keep the code base as it is, cheapest first: includes
# against the layering, formatting, then clang-tidy over every source of
# src/ with the committed .clang-tidy. Needs a configured build directory
# (for compile_commands.json), by default build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

python3 tools/check_layers.py "$build"
mapfile -t formatted < <(git ls-files --cached --others --exclude-standard 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.cpp')
clang-format --dry-run -Werror "${formatted[@]}"
# One file per process, in parallel; the first warning fails the run. The
# sources are those of src/ that this build compiles (its system's own).
python3 -c '
import json, os, sys
root = os.path.realpath("src") + os.sep
files = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(sys.argv[1]))}
print("\n".join(sorted(f for f in files if f.startswith(root))))
' "$build/compile_commands.json" | xargs -P"${JOBS:-$(nproc)}" -n1 clang-tidy -p "$build" --quiet 2>/dev/null
echo "lint: layers, format and clang-tidy clean"
