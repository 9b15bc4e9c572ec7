"""The same picture on Windows as on Linux: the first play frame at
1280 × 720 of the zip's game under Wine and of the Linux build under Xvfb
must agree pixel for pixel outside the randomly sprinkled mega cheesecakes
and the sprites (the heroine's tiles and the ghost house): the walls, the
status line's text and every cheesecake's place.

    python3 tests/windows/test_same_pixels.py <windows zip> <linux plumtide> <assets>
"""

import os
import shutil
import sys
import tempfile

import wine
from wine import h
from xserver import stop

WIDTH, HEIGHT = 1280, 720
WINDOW_TIMEOUT = 90
LAYOUT = h.Layout(WIDTH, HEIGHT)
# Tiles that may differ between two runs: the mega cheesecakes' sprinkles
# are drawn at random in every frame, she blinks and wiggles her ears on
# and around her start tile, and the ghosts start in their house.
MEGA = [(2, 2), (25, 2), (2, 18), (25, 18)]
HEROINE = [(x, y) for x in (13, 14, 15) for y in (17, 18, 19)]
GHOST_HOUSE = [(x, y) for x in range(10, 18) for y in range(8, 12)]


def tile_box(tx, ty):
    return (*LAYOUT.origin(tx, ty), LAYOUT.tile_size, LAYOUT.tile_size)


IGNORED = [tile_box(*t) for t in MEGA + HEROINE + GHOST_HOUSE]
START = (int(LAYOUT.offset_x + 14.5 * LAYOUT.tile_size), int(LAYOUT.offset_y + 18.5 * LAYOUT.tile_size))
STATUS_LINE = (LAYOUT.offset_x, LAYOUT.offset_y - 36, WIDTH - 2 * LAYOUT.offset_x, 36)


def first_play_frame(x):
    """Enter on the menu, then the first frame of play: tile (0, 0) a wall, she on her start tile."""
    x.key("Return")
    return x.screenshot_when(lambda s: s.pixel(*LAYOUT.origin(0, 0)) == h.WALL and s.pixel(*START) == h.LILAC)


def linux_frame(checks, binary, assets):
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, audio="dummy") as game:
        if not checks.window_shows(game, "the Linux build's window shows"):
            return None
        shot = first_play_frame(x)
        x.key("Escape")
        game.wait()
        return shot


def windows_frame(checks, archive, work):
    folder = wine.unzip(archive, os.path.join(work, "unpacked"))
    with wine.Prefix() as prefix, h.Xvfb(WIDTH, HEIGHT) as x:
        process = prefix.popen(["plumtide.exe"], folder, x.display, SDL_AUDIODRIVER="dummy")
        try:
            shown = h.wait_until(lambda: process.poll() is not None or x.windows(process.pid), WINDOW_TIMEOUT)
            if not checks.check(process.poll() is None and shown, "the Windows build's window shows under Wine"):
                return None
            # The window shows before it takes the keyboard: the menu first.
            x.screenshot_when(lambda s: s.count(h.YELLOW, WIDTH // 2 - 200, HEIGHT // 2 - 60, 400, 150) > 300)
            shot = first_play_frame(x)
            x.key("Escape")
            h.wait_until(lambda: process.poll() is not None, h.QUIT_TIMEOUT)
            return shot
        finally:
            stop(process)


def main():
    if len(sys.argv) != 4:
        sys.exit(f"usage: {sys.argv[0]} <windows zip> <linux plumtide> <assets>")
    why = wine.missing()
    if why:
        print(f"SKIP: {why}")
        sys.exit(77)
    archive, binary, assets = (os.path.abspath(a) for a in sys.argv[1:])
    checks = h.Checks()
    work = tempfile.mkdtemp(prefix="plumtide-pixels-")
    try:
        linux = linux_frame(checks, binary, assets)
        windows = windows_frame(checks, archive, work)
        if linux is None or windows is None:
            checks.done()
        for shot, what in ((linux, "Linux"), (windows, "Windows")):
            checks.color(shot, *START, h.LILAC, f"the {what} shot is the first play frame")
        differ = h.mismatches(linux, windows, ignore=IGNORED)
        status = [p for p in h.mismatches(linux, windows) if STATUS_LINE[1] <= p[1] < STATUS_LINE[1] + STATUS_LINE[3]]
        checks.equal(len(status), 0, "the status line's text is the same pixels")
        ok = checks.check(not differ, "the walls, the status line and the cheesecakes are the same pixels",
                          f"{len(differ)} pixels differ, on tiles {sorted(h.tiles_of(differ, LAYOUT))[:12]}")
        if not ok:
            linux.save(os.path.join(work, "linux.ppm"))
            windows.save(os.path.join(work, "windows.ppm"))
            print(f"kept {work}: linux.ppm, windows.ppm")
            work = None
        everywhere = h.mismatches(linux, windows)
        print(f"(all pixels: {len(everywhere)} differ, on tiles {sorted(h.tiles_of(everywhere, LAYOUT))})")
    finally:
        if work:
            shutil.rmtree(work, ignore_errors=True)
    checks.done()


main()
