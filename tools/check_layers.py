#!/usr/bin/env python3
"""Fails when a source includes a header against the layering.

The build already refuses most such includes (each library sees only the
include roots of what it links); this check also covers the headers of a
layer's own tests and the third-party headers, and names every offence at
once. What each layer links is read from the build (layers.txt, written by
CMake when it configures), so the arrows exist in one place only.

Usage: tools/check_layers.py [build directory, default build] [source root]
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

# Third-party headers and the link target that provides each: a source may
# include one only when its layer links that target.
THIRD_PARTY = [
    (re.compile(r"^(SDL2/)?SDL\w*\.h$"), "PkgConfig::SDL2"),
    (re.compile(r"^fontconfig/"), "PkgConfig::FONTCONFIG"),
    (re.compile(r"^utf8proc\.h$"), "PkgConfig::UTF8PROC"),
    (re.compile(r"^(ft2build\.h|freetype/|hb(-\w+)?\.h$)"), "PkgConfig::SHAPING"),
    (re.compile(r"^X11/"), "PkgConfig::X11"),
]
# The operating system's own headers: in the game, the platform alone talks
# to the system.
SYSTEM = re.compile(r"^(unistd|fcntl|poll|signal|errno|dlfcn|time|pthread|windows|io|emscripten)\.h$|^(sys|emscripten)/")
# The compiler's intrinsics, usable anywhere.
INTRINSICS = re.compile(r"^\w*intrin\.h$")
# What only tests and benchmarks use.
TEST_ONLY = re.compile(r"^(gtest|gmock|benchmark)/")


def read_links(build):
    """{layer: set of what it links}, as the build wrote it."""
    path = pathlib.Path(build) / "layers.txt"
    if not path.exists():
        raise SystemExit(f"{path} is missing: configure the build first (cmake -S . -B {build})")
    links = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if ":" not in line:
            continue
        layer, rest = line.split(":", 1)
        links[layer.strip()] = set(rest.split())
    return links


def layer_of(folders, layers):
    """The layer whose folder holds a file under these folders, or None: a
    layer's folder is its name with "/" for "_" (platform_text is
    platform/text), the deepest one first."""
    for depth in range(len(folders), 0, -1):
        name = "_".join(folders[:depth])
        if name in layers:
            return name
    return None


def is_platform(layer):
    return layer == "platform" or layer.startswith("platform_")


def offence(header, kind, layer, links, in_src):
    """Why this include breaks the layering, or None."""
    layers = set(links)
    if kind == '"':
        owner = layer_of(header.split("/")[:-1], layers)
        may = {layer, "vocab"} | (links[layer] & layers)
        if owner and owner not in may:
            return f"{layer} may include only {', '.join(sorted(may))}"
        return None
    if "." not in header and "/" not in header:
        return None  # the C++ standard library
    if INTRINSICS.match(header):
        return None
    if SYSTEM.match(header):
        return "only the platform talks to the system" if in_src and not is_platform(layer) else None
    if TEST_ONLY.match(header):
        return "only tests and benchmarks use the test libraries" if in_src else None
    for pattern, target in THIRD_PARTY:
        if pattern.match(header):
            if target not in links[layer]:
                return f"{layer} does not link {target}"
            return None
    return "a header of unknown origin: say in tools/check_layers.py which library provides it"


def offences(root, links):
    found = []
    for tree in ("src", "tests", "bench"):
        for path in sorted((root / tree).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            folders = path.relative_to(root / tree).parts[:-1]
            # bench/ sees what the game binary sees; tests/<layer>/ what its layer sees.
            layer = "flow" if tree == "bench" else layer_of(folders, links)
            if layer is None:
                continue  # tests/support and the like
            for kind, header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                why = offence(header, kind, layer, links, tree == "src")
                if why:
                    found.append(f"{path.relative_to(root)}: {header}: {why}")
    return found


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    root = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else pathlib.Path(__file__).resolve().parent.parent)
    found = offences(root, read_links(build))
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"{len(found)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
