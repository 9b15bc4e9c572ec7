#!/usr/bin/env python3
"""The CPU of the game in play on headless sway (Mesa's software GL behind
SDL's renderer), beside the smallest SDL program that presents the same way
(tools/bare_renderer.c), and of sway itself, each over the same seconds.

    tools/wayland_cpu.py build/plumtide [other builds ...] [--seconds 8]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import harness as h  # noqa: E402
from measure import cpu_seconds  # noqa: E402
from wayland import Sway  # noqa: E402


def share(game, sway, seconds, play):
    if sway.wait_for_window(game) is None:
        return None
    time.sleep(1.5)
    if play:
        sway.key("Return")
    time.sleep(2)
    g0, s0, t0 = cpu_seconds(game.process.pid), cpu_seconds(sway.process.pid), time.monotonic()
    time.sleep(seconds)
    g1, s1, t1 = cpu_seconds(game.process.pid), cpu_seconds(sway.process.pid), time.monotonic()
    return (g1 - g0) / (t1 - t0) * 100, (s1 - s0) / (t1 - t0) * 100


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
    parser.add_argument("--seconds", type=float, default=8)
    args = parser.parse_args()
    if Sway.missing():
        print(f"SKIP: {Sway.missing()}")
        return 77
    with tempfile.TemporaryDirectory() as directory:
        os.chmod(directory, 0o755)
        bare = os.path.join(directory, "bare_renderer")
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True, capture_output=True,
                               text=True).stdout.split()
        subprocess.run(["cc", "-O2", "-o", bare, os.path.join(HERE, "bare_renderer.c")] + flags, check=True)
        runs = [("bare SDL renderer", bare, False)]
        for b in args.binaries:
            copy = os.path.join(directory, f"game{len(runs)}")
            shutil.copy(b, copy)
            runs.append((b, copy, True))
        with Sway(1920, 1080) as sway:
            for name, binary, play in runs:
                with h.Game(binary, args.assets, sway, audio="dummy") as game:
                    result = share(game, sway, args.seconds, play)
                if result is None:
                    print(f"{name}: no window")
                else:
                    print(f"{name}: {result[0]:.0f} % of a core, sway {result[1]:.0f} %")
    print(f"load {os.getloadavg()[0]:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
