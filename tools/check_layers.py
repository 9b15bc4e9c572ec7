#!/usr/bin/env python3
"""Fails when a source includes a header against the layering.

The build already refuses most such includes (each library sees only the
include roots of what it links); this check also covers the headers of a
layer's own tests and the SDL rule, and names every offence at once.

Usage: tools/check_layers.py [repository root]
"""
import pathlib
import re
import sys

# What each layer may include, besides itself. Every layer may use vocab.
ALLOWED = {
    "vocab": set(),
    "platform": set(),
    "world": set(),
    "ghosts": {"world"},
    "render": {"ghosts", "world", "platform"},
    "flow": {"render", "ghosts", "world", "platform"},
}
LAYERS = set(ALLOWED)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def offences(root):
    found = []
    for tree in ("src", "tests"):
        for path in sorted((root / tree).glob("*/**/*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            layer = path.relative_to(root / tree).parts[0]
            if layer not in LAYERS:
                continue  # tests/support and the like
            may = ALLOWED[layer] | {layer, "vocab"}
            for kind, header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                where = f"{path.relative_to(root)}: {header}"
                if kind == "<" and header.startswith("SDL") and layer != "platform":
                    found.append(f"{where}: only the platform includes SDL")
                    continue
                top = header.split("/")[0]
                if kind == '"' and top in LAYERS and top not in may:
                    found.append(f"{where}: {layer} may include only {', '.join(sorted(may))}")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = offences(root)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"{len(found)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
