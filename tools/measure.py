#!/usr/bin/env python3
"""Measures the real game under Xvfb: frames a second, the interval between
presents (median, 99th percentile, mean), the most presents in any one
second, the CPU of the game and of the X server, and the game's peak memory,
in play and on the pause screen, at each screen size asked for.

    tools/measure.py build/plumtide [--seconds 10] [--size 1920x1080 ...]

The moments of the presents come from a small library preloaded into the
game (tools/present_times.c, built here with cc), which notes each call of
SDL's window update and writes the list when the game exits: the game has
no option or variable of its own for it.
"""

import argparse
import bisect
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Game, Xvfb, wait_until  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def build_shim(directory):
    out = os.path.join(directory, "present_times.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", out, os.path.join(HERE, "present_times.c"), "-ldl"],
                   check=True)
    return out


def summary(times, start, end):
    """The presents between start and end: rate, intervals and the fullest second."""
    inside = [t for t in times if start <= t < end]
    gaps = sorted((b - a) * 1000 for a, b in zip(inside, inside[1:]))
    if len(gaps) < 2:
        return None
    most = max(bisect.bisect_left(inside, t + 1.0) - i for i, t in enumerate(inside))
    # The shortest time 60 intervals took: below a second is how far the
    # work between a tick and its present varies.
    span60 = min(b - a for a, b in zip(inside, inside[60:])) * 1000 if len(inside) > 60 else float("nan")
    per_second = {}
    for t in inside:
        per_second[int(t)] = per_second.get(int(t), 0) + 1
    whole_seconds = [n for sec, n in per_second.items() if sec != int(inside[0]) and sec != int(inside[-1])]
    p99 = gaps[min(len(gaps) - 1, int(round(0.99 * (len(gaps) - 1))))]
    return {"fps": len(gaps) / (inside[-1] - inside[0]), "median": statistics.median(gaps), "p99": p99,
            "mean": statistics.fmean(gaps), "most_in_a_second": most, "span60": span60,
            "most_in_a_clock_second": max(whole_seconds, default=0)}


def measure(binary, assets, width, height, seconds, shim):
    phases = {}
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "presents.txt")
        try:
            with Xvfb(width, height) as x:
                # Only the game gets the library: the server and xdotool would
                # write their own empty lists over its one.
                os.environ["LD_PRELOAD"] = shim
                os.environ["PRESENT_TIMES"] = log
                game_block = Game(binary, assets, x, audio="dummy")
                game = game_block.__enter__()
                os.environ.pop("LD_PRELOAD")
                os.environ.pop("PRESENT_TIMES")
                if not game.wait_for_window():
                    raise RuntimeError(f"no window: {game.window_note}")
                server = x.process.pid
                x.key("Return")
                time.sleep(1.0)  # the first frames of play settle
                for phase, key in (("play", "p"), ("pause", None)):
                    cpu0 = (cpu_seconds(game.process.pid), cpu_seconds(server))
                    start = time.monotonic()
                    time.sleep(seconds)
                    end = time.monotonic()
                    cpu1 = (cpu_seconds(game.process.pid), cpu_seconds(server))
                    phases[phase] = {"start": start, "end": end, "game_cpu": (cpu1[0] - cpu0[0]) / (end - start),
                                     "x_cpu": (cpu1[1] - cpu0[1]) / (end - start)}
                    if key:
                        x.key(key)
                        time.sleep(0.5)
                peak = peak_rss_mb(game.process.pid)
                x.key("Escape")
                ended = game.wait()
                game_block.__exit__(None, None, None)
                if ended is None:
                    raise RuntimeError("the game did not end on Escape")
        finally:
            os.environ.pop("LD_PRELOAD", None)
            os.environ.pop("PRESENT_TIMES", None)
        wait_until(lambda: os.path.exists(log), 5)
        with open(log) as f:
            times = [float(line) for line in f if line.strip()]
    for phase, p in phases.items():
        s = summary(times, p["start"], p["end"])
        if s is None:
            print(f"{width}x{height} {phase}: too few presents")
            continue
        print(f"{width}x{height} {phase:5}: {s['fps']:6.2f} fps, interval median {s['median']:.2f} ms, "
              f"p99 {s['p99']:.2f} ms, mean {s['mean']:.3f} ms; most in any second {s['most_in_a_second']} "
              f"(60 intervals in {s['span60']:.2f} ms at the least), in a clock second "
              f"{s['most_in_a_clock_second']}; "
              f"CPU game {100 * p['game_cpu']:.1f} %, X server {100 * p['x_cpu']:.1f} %, "
              f"together {100 * (p['game_cpu'] + p['x_cpu']):.1f} % of a core")
    print(f"{width}x{height} peak resident memory of the game: {peak:.0f} MB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--size", action="append", help="WIDTHxHEIGHT, may be repeated")
    args = parser.parse_args()
    sizes = args.size or ["1920x1080", "3840x2160"]
    with tempfile.TemporaryDirectory() as scratch:
        shim = build_shim(scratch)
        for size in sizes:
            w, h = (int(v) for v in size.split("x"))
            measure(os.path.abspath(args.binary), os.path.abspath(args.assets), w, h, args.seconds, shim)


if __name__ == "__main__":
    main()
