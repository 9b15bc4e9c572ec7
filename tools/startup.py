#!/usr/bin/env python3
"""Times the start: from launch to the first frame handed to the window, for
the game and for the smallest SDL program that shows a frame the same way
(tools/bare_window.c), alternately, under Xvfb at each size asked for.

    tools/startup.py build/plumtide [--runs 15] [--size 1920x1080 ...]

The moment of the first present comes from a small library preloaded into
each (tools/first_present.c, built here with cc), which notes it and ends
the process; the audio is SDL's dummy driver, so no sound server is timed.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Xvfb  # noqa: E402


def build(directory):
    shim = os.path.join(directory, "first_present.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim, os.path.join(HERE, "first_present.c"), "-ldl"],
                   check=True)
    bare = os.path.join(directory, "bare_window")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True, capture_output=True,
                           text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", bare, os.path.join(HERE, "bare_window.c")] + flags, check=True)
    return shim, bare


def first_present(command, cwd, env, shim, directory):
    """Seconds from launch to the first present."""
    out = os.path.join(directory, "first")
    if os.path.exists(out):
        os.remove(out)
    env = dict(env, LD_PRELOAD=shim, FIRST_PRESENT=out, SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None
    if not os.path.exists(out):
        return None
    with open(out) as f:
        return float(f.read()) - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--size", action="append")
    args = parser.parse_args()
    game = os.path.abspath(args.binary)
    with tempfile.TemporaryDirectory() as directory:
        shim, bare = build(directory)
        for size in args.size or ["1920x1080"]:
            width, height = (int(v) for v in size.split("x"))
            with Xvfb(width, height) as xvfb:
                times = {"game": [], "bare": []}
                for _ in range(args.runs):
                    for name, command in (("bare", [bare]), ("game", [game])):
                        t = first_present(command, os.path.abspath(args.assets), xvfb.env, shim, directory)
                        if t is not None:
                            times[name].append(t * 1000)
                g, b = statistics.median(times["game"]), statistics.median(times["bare"])
                print(f"{size}: game {g:.0f} ms, bare SDL window {b:.0f} ms (medians of {len(times['game'])} and "
                      f"{len(times['bare'])}), {g / b:.2f} x; load {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
