"""The same picture in the browser as on Linux: the first play frame at
1280 × 720 of the web edition in headless Chromium and of the Linux build
under Xvfb must agree pixel for pixel outside the randomly sprinkled mega
cheesecakes and the sprites (the heroine's tiles and the ghost house): the
walls, the status line's text and every cheesecake's place.

    python3 tests/web/test_same_pixels.py <the page's folder> <linux plumtide> <assets> [chromium | firefox]
"""

import os
import shutil
import sys
import tempfile

import browser

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness as h  # noqa: E402

WIDTH, HEIGHT = 1280, 720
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


def first_play_frame(screen):
    """Enter on the menu, then the first frame of play: tile (0, 0) a wall, she on her start tile."""
    screen.key("Return")
    return screen.screenshot_when(lambda s: s.pixel(*LAYOUT.origin(0, 0)) == h.WALL and s.pixel(*START) == h.LILAC)


def linux_frame(checks, binary, assets):
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, audio="dummy") as game:
        if not checks.window_shows(game, "the Linux build's window shows"):
            return None
        shot = first_play_frame(x)
        x.key("Escape")
        game.wait()
        return shot


def browser_frame(folder, kind):
    with browser.Page(folder, WIDTH, HEIGHT, kind=kind) as page:
        page.screenshot_when(lambda s: s.count(h.WHITE, WIDTH // 2 - 160, HEIGHT // 2 - 45, 320, 130) > 300,
                             timeout=browser.MENU_TIMEOUT)
        # The game's picture alone: the page's own words about the sound,
        # which stay where the browser does not start it, are set aside.
        page.evaluate("document.getElementById('sound').style.visibility = 'hidden'")
        return first_play_frame(page)


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[4:] not in ([], ["chromium"], ["firefox"]):
        sys.exit(f"usage: {sys.argv[0]} <the page's folder> <linux plumtide> <assets> [chromium | firefox]")
    kind = sys.argv[4] if len(sys.argv) == 5 else "chromium"
    why = browser.missing(kind)
    if why:
        print(f"SKIP: {why}")
        sys.exit(77)
    folder, binary, assets = (os.path.abspath(a) for a in sys.argv[1:4])
    checks = h.Checks()
    linux = linux_frame(checks, binary, assets)
    web = browser_frame(folder, kind)
    if linux is None:
        checks.done()
    for shot, what in ((linux, "Linux"), (web, kind)):
        checks.color(shot, *START, h.LILAC, f"the {what} shot is the first play frame")
    differ = h.mismatches(linux, web, ignore=IGNORED)
    status = [p for p in h.mismatches(linux, web) if STATUS_LINE[1] <= p[1] < STATUS_LINE[1] + STATUS_LINE[3]]
    checks.equal(len(status), 0, "the status line's text is the same pixels")
    ok = checks.check(not differ, "the walls, the status line and the cheesecakes are the same pixels",
                      f"{len(differ)} pixels differ, on tiles {sorted(h.tiles_of(differ, LAYOUT))[:12]}")
    if not ok:
        work = tempfile.mkdtemp(prefix="plumtide-web-pixels-")
        linux.save(os.path.join(work, "linux.ppm"))
        web.save(os.path.join(work, "browser.ppm"))
        print(f"kept {work}: linux.ppm, browser.ppm")
    everywhere = h.mismatches(linux, web)
    print(f"(all pixels: {len(everywhere)} differ, on tiles {sorted(h.tiles_of(everywhere, LAYOUT))})")
    checks.done()


main()
