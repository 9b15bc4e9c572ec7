#!/usr/bin/env python3
"""Screenshots of the real game under Xvfb, as a player sees it.

    tools/screenshots.py [--size 1920x1080] [--scale 50] [--out docs] [--screens play,victory]

Builds nothing: it runs build/plumtide from assets/ (the end-to-end tests'
harness starts it) and writes <out>/<screen>-<width>x<height>.png for each
screen asked for: "menu", "play" (after she has run left for a moment) and
"victory" (reached by the typed phrase, confetti and all). --scale shrinks
the pictures to that percentage, for the README.
"""

import argparse
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness as h  # noqa: E402

CHEAT = "we_adore_moth"


def save(shot, path, scale):
    """Writes the shot as a PNG, shrunk to scale percent."""
    resize = ["-filter", "Box", "-resize", f"{scale}%"] if scale != 100 else []
    subprocess.run([h.CONVERT, "ppm:-", *resize, "-strip", "-define", "png:compression-level=9", path],
                   input=b"P6\n%d %d\n255\n" % (shot.width, shot.height) + shot.data, check=True)
    print(f"{path}: {os.path.getsize(path) // 1024} KB", flush=True)


def hud_of(shot, box):
    """The pixels of the box, to tell when the status line changes."""
    left, top, w, hgt = box
    return b"".join(shot.data[3 * (y * shot.width + left):3 * (y * shot.width + left + w)] for y in range(top, top + hgt))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--scale", type=int, default=100)
    parser.add_argument("--out", default=os.path.join(ROOT, "docs"))
    parser.add_argument("--screens", default="play,victory")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "plumtide"))
    args = parser.parse_args()
    width, height = map(int, args.size.split("x"))
    screens = args.screens.split(",")
    os.makedirs(args.out, exist_ok=True)
    layout = h.Layout(width, height)
    wall = (layout.origin(0, 0)[0] + layout.tile_size // 2, layout.origin(0, 0)[1] + layout.tile_size // 2)
    headline = (width // 2 - width // 4, height // 3 - height // 27, width // 2, 2 * height // 27)

    def name(screen):
        return os.path.join(args.out, f"{screen}-{width}x{height}.png")

    with h.game_on_screen(args.binary, os.path.join(ROOT, "assets"), width, height, audio="dummy") as (x, game):
        if not game.wait_for_window():
            sys.exit(f"the game's window did not show: {game.window_note}; {game.stderr()}")
        x.mousemove(5, 5)
        if "menu" in screens:
            # Once the game has seen the pointer leave "Start Game", under which it starts.
            start_game = (width // 2 - width // 8, height // 2 - height // 10, width // 4, height // 10)
            menu = x.screenshot_when(lambda s: s.pixel(*wall) != h.WALL and s.count(h.YELLOW, *start_game) == 0)
            save(menu, name("menu"), args.scale)
        x.key("Return")
        start = x.screenshot_when(lambda s: s.pixel(*wall) == h.WALL)
        # Down out of her start pocket and, once she is on her way, left as
        # well: she turns into the bottom corridor where she can. Until she
        # has eaten three cheesecakes.
        her = layout.center(14, 18)
        hud = (layout.offset_x, layout.offset_y - 36, layout.tile_size * 12, 30)
        seen = [hud_of(start, hud)]

        def eaten_three(shot):
            if hud_of(shot, hud) != seen[-1]:
                seen.append(hud_of(shot, hud))
            return len(seen) > 3

        x.keydown("Down")
        try:
            x.screenshot_when(lambda s: s.pixel(*her) != start.pixel(*her))
            x.keydown("Left")
            try:
                x.screenshot_when(eaten_three)
            finally:
                x.keyup("Left")
        finally:
            x.keyup("Down")
        if len(seen) <= 3:
            sys.exit("she did not get to eat three cheesecakes")
        if "play" in screens:
            save(x.screenshot(), name("play"), args.scale)
        yellow = x.last_shot.count(h.YELLOW, *headline)
        x.type(CHEAT)
        won = x.screenshot_when(lambda s: s.count(h.YELLOW, *headline) > yellow + headline[2] * headline[3] // 40)
        if "victory" in screens:
            save(won, name("victory"), args.scale)
        x.key("Escape")
        game.wait()


if __name__ == "__main__":
    main()
