#!/usr/bin/env python3
"""Counts the screen's changes in play as the X server sees them, for the
Linux build and for the Windows build under Wine in the same setup: changes
a second, the gap between changes (median, 99th percentile, largest), and a
screenshot's check that play was on. Optionally, how late Windows' waits
wake under Wine (tools/timer_lateness.c).

    tools/screen_changes.py [--linux build/plumtide] [--windows build-windows/package/plumtide-<v>-windows-x86_64.zip]
                            [--size 1280x720] [--seconds 10] [--timers]

The moments come from tools/damage_times.c (built here with cc; it needs
libxdamage-dev), which watches the root window through the DAMAGE
extension; neither build knows of it. Changes closer than 4 ms are one
screen change (a present that reaches the server in several requests).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "windows"))

import wine  # noqa: E402
from wine import h  # noqa: E402

SAME_CHANGE = 0.004  # seconds
SETTLE = 1.0  # seconds of play before the count


def build(scratch):
    tools = {"damage": os.path.join(scratch, "damage_times")}
    subprocess.run(["cc", "-O2", "-o", tools["damage"], os.path.join(HERE, "damage_times.c"), "-lX11", "-lXdamage"],
                   check=True)
    return tools


def summary(name, times):
    changes = []
    for t in times:
        if not changes or t - last > SAME_CHANGE:
            changes.append(t)
        last = t
    gaps = sorted((b - a) * 1000 for a, b in zip(changes, changes[1:]))
    if len(gaps) < 2:
        return f"{name}: too few changes ({len(changes)})"
    p99 = gaps[min(len(gaps) - 1, int(round(0.99 * (len(gaps) - 1))))]
    return (f"{name}: {len(gaps) / (changes[-1] - changes[0]):.2f} changes a second, gap median "
            f"{statistics.median(gaps):.2f} ms, p99 {p99:.2f} ms, largest {gaps[-1]:.2f} ms")


def record(x, tools, seconds):
    out = subprocess.run([tools["damage"], str(seconds)], env=x.env, capture_output=True, text=True, check=True)
    return [float(line) for line in out.stdout.split()]


def in_play(x, width, height):
    shot = x.screenshot()
    return shot.count(h.WALL, 0, 0, width, height) > 1000 and shot.count(h.LILAC, 0, 0, width, height) > 50


def linux(binary, width, height, seconds, tools):
    with h.Xvfb(width, height) as x, h.Game(binary, os.path.join(HERE, "..", "assets"), x, audio="dummy") as game:
        if not game.wait_for_window():
            raise RuntimeError(f"no window: {game.window_note}")
        x.key("Return")
        time.sleep(SETTLE)
        times = record(x, tools, seconds)
        played = in_play(x, width, height)
        x.key("Escape")
        game.wait()
    return summary("Linux", times) + ("" if played else " (but play was not on the screen)")


def windows(archive, width, height, seconds, tools):
    with h.Xvfb(width, height) as x, wine.Prefix() as prefix, tempfile.TemporaryDirectory() as work:
        folder = wine.unzip(archive, work)
        game = prefix.popen(["plumtide.exe"], folder, x.display, subprocess.DEVNULL, subprocess.DEVNULL,
                            SDL_AUDIODRIVER="dummy")
        try:
            if not h.wait_until(lambda: game.poll() is not None or x.windows(game.pid), 90) or game.poll() is not None:
                raise RuntimeError(f"no window (status {game.poll()})")
            x.screenshot_when(lambda s: s.count(h.YELLOW, 0, 0, width, height) > 300)
            x.key("Return")
            time.sleep(SETTLE)
            times = record(x, tools, seconds)
            played = in_play(x, width, height)
            x.key("Escape")
            game.wait(30)
        finally:
            if game.poll() is None:
                game.kill()
    return summary("Windows under Wine", times) + ("" if played else " (but play was not on the screen)")


def timers(scratch):
    exe = os.path.join(scratch, "timer_lateness.exe")
    subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-O2", "-o", exe, os.path.join(HERE, "timer_lateness.c")],
                   check=True)
    with wine.Prefix() as prefix:
        status, out = prefix.run([exe])
    return out.strip() if status == 0 else f"timer_lateness failed ({status}): {out.strip()}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux", help="the Linux build's program")
    parser.add_argument("--windows", help="the Windows build's zip")
    parser.add_argument("--size", default="1280x720", help="WIDTHxHEIGHT")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--timers", action="store_true", help="also how late Windows' waits wake under Wine")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    with tempfile.TemporaryDirectory() as scratch:
        tools = build(scratch)
        if args.linux:
            print(linux(os.path.abspath(args.linux), width, height, args.seconds, tools))
        if args.windows:
            print(windows(os.path.abspath(args.windows), width, height, args.seconds, tools))
        if args.timers:
            print(timers(scratch))


if __name__ == "__main__":
    main()
