"""The same picture on another system as on Linux: the first play frame at
1280 × 720 of another build and of the Linux build under Xvfb must agree
pixel for pixel outside the randomly sprinkled mega cheesecakes and the
sprites (the heroine's tiles and the ghost house): the walls, the status
line's text and every cheesecake's place. Used by the Windows build's test
(tests/windows/test_same_pixels.py) and the web edition's
(tests/web/test_same_pixels.py).
"""

import os
import tempfile

import harness as h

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
    """The Linux build's first play frame under Xvfb; None when its window did not show."""
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, audio="dummy") as game:
        if not checks.window_shows(game, "the Linux build's window shows"):
            return None
        shot = first_play_frame(x)
        x.key("Escape")
        game.wait()
        return shot


def compare(checks, linux, other, what):
    """Checks the two frames agree where they must; on failure keeps both in a folder it names."""
    for shot, name in ((linux, "Linux"), (other, what)):
        checks.color(shot, *START, h.LILAC, f"the {name} shot is the first play frame")
    differ = h.mismatches(linux, other, ignore=IGNORED)
    status = [p for p in h.mismatches(linux, other) if STATUS_LINE[1] <= p[1] < STATUS_LINE[1] + STATUS_LINE[3]]
    checks.equal(len(status), 0, "the status line's text is the same pixels")
    ok = checks.check(not differ, "the walls, the status line and the cheesecakes are the same pixels",
                      f"{len(differ)} pixels differ, on tiles {sorted(h.tiles_of(differ, LAYOUT))[:12]}")
    if not ok:
        work = tempfile.mkdtemp(prefix="plumtide-pixels-")
        linux.save(os.path.join(work, "linux.ppm"))
        other.save(os.path.join(work, "other.ppm"))
        print(f"kept {work}: linux.ppm, other.ppm ({what})")
    everywhere = h.mismatches(linux, other)
    print(f"(all pixels: {len(everywhere)} differ, on tiles {sorted(h.tiles_of(everywhere, LAYOUT))})")
