#!/usr/bin/env python3
"""The layering check against small trees, and against the real one.

Usage: check_layers_test.py BUILD_DIR SOURCE_ROOT
"""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import check_layers  # noqa: E402

BUILD, ROOT = (pathlib.Path(a) for a in sys.argv[1:3])

LINKS = {
    "vocab": set(),
    "pixels": {"vocab"},
    "platform": {"pixels", "vocab", "PkgConfig::SDL2"},
    "world": {"vocab"},
    "render": {"platform", "pixels", "world", "vocab"},
    "flow": {"render", "world", "platform", "pixels", "vocab", "PkgConfig::UTF8PROC"},
    # A layer split into parts, each in a folder of its own.
    "split_text": {"split_files", "vocab"},
    "split_files": {"vocab"},
    "split_window": {"split_files", "vocab", "PkgConfig::SDL2"},
}

# (file, include line, offence expected)
CASES = [
    ("src/render/a.cpp", '#include "world/grid.h"', False),
    ("src/render/a.cpp", '#include "flow/game.h"', True),
    ("src/world/a.cpp", '#include "platform/canvas.h"', True),
    ("tests/world/a_test.cpp", '#include "render/a.h"', True),
    ("src/render/a.cpp", '#include "pixels/canvas.h"', False),
    ("src/world/a.cpp", '#include "pixels/canvas.h"', True),
    ("src/pixels/a.cpp", '#include "platform/pictures/image.h"', True),
    ("src/pixels/a.cpp", "#include <SDL.h>", True),
    ("tests/pixels/a_test.cpp", "#include <SDL.h>", True),
    ("src/platform/a.cpp", "#include <SDL.h>", False),
    ("src/world/a.cpp", "#include <SDL.h>", True),
    ("src/render/a.cpp", "#include <SDL2/SDL_ttf.h>", True),
    ("src/flow/a.cpp", "#include <utf8proc.h>", False),
    ("src/render/a.cpp", "#include <utf8proc.h>", True),
    ("src/platform/a.cpp", "#include <unistd.h>", False),
    ("src/flow/a.cpp", "#include <sys/stat.h>", True),
    ("tests/flow/a_test.cpp", "#include <unistd.h>", False),
    ("src/world/a.cpp", "#include <gtest/gtest.h>", True),
    ("tests/world/a_test.cpp", "#include <gtest/gtest.h>", False),
    ("bench/a_bench.cpp", "#include <benchmark/benchmark.h>", False),
    ("src/world/a.cpp", "#include <vector>", False),
    ("src/render/a.cpp", "#include <immintrin.h>", False),
    ("src/platform/a.cpp", "#include <png.h>", True),
    ("tests/support/a.h", '#include "flow/game.h"', False),
    ("src/platform/a.cpp", "#include <emscripten/html5.h>", False),
    ("src/flow/a.cpp", "#include <emscripten.h>", True),
    ("src/split/text/a.cpp", '#include "split/files/a.h"', False),
    ("src/split/text/a.cpp", '#include "split/window/a.h"', True),
    ("tests/split/text/a_test.cpp", '#include "split/window/a.h"', True),
    ("src/split/window/a.cpp", "#include <SDL.h>", False),
    ("src/split/text/a.cpp", "#include <SDL.h>", True),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for path, line, bad in CASES:
            with self.subTest(path=path, line=line), tempfile.TemporaryDirectory() as tmp:
                root = pathlib.Path(tmp)
                (root / path).parent.mkdir(parents=True)
                (root / path).write_text(line + "\n")
                found = check_layers.offences(root, LINKS)
                self.assertEqual(bool(found), bad, found)

    def test_real_tree_passes_with_the_builds_arrows(self):
        self.assertEqual(check_layers.offences(ROOT, check_layers.read_links(BUILD)), [])

    def test_drawing_never_links_the_window(self):
        # Render sees text and pictures; only the loop sees the window.
        links = check_layers.read_links(BUILD)
        self.assertIn("platform_text", links["render"])
        self.assertNotIn("platform_window", links["render"])

    def test_an_arrow_missing_from_the_build_fails(self):
        # The arrows come from the build: drop one and the real tree offends.
        links = check_layers.read_links(BUILD)
        links["render"].discard("ghosts")
        found = check_layers.offences(ROOT, links)
        self.assertTrue(any(f.startswith("src/render/") and '"' not in f and "ghosts/" in f for f in found), found)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
