"""The same picture on another system as on Linux: the first play frame at
1280 × 720 of another build and of the Linux build under Xvfb must agree
pixel for pixel outside the randomly sprinkled mega cheesecakes and the
sprites (the heroine's tiles and the ghost house): the walls, the status
line's text and every cheesecake's place; and so must the victory screen's
second line, the birthday cake at its end included, once the confetti has
fallen. Used by the Windows build's test (tests/windows/test_same_pixels.py)
and the web edition's (tests/web/test_same_pixels.py).
"""

import os
import tempfile
import time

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
CHEAT = "we_adore_moth"
# The victory screen's second line, bold, ending in the cake from a font with
# no bold face: its middle a third of the way down and 70 pixels of a
# 1080-pixel screen lower, its height that of the big font and some.
LINE_MIDDLE = HEIGHT // 3 + round(70 * HEIGHT / 1080)
VICTORY_LINE = (0, LINE_MIDDLE - 32, WIDTH, 64)
# Each confetti piece lives three seconds at the most.
CONFETTI_GONE = 3.5


def first_play_frame(screen):
    """Enter on the menu, then the first frame of play: tile (0, 0) a wall, she on her start tile."""
    screen.key("Return")
    return screen.screenshot_when(lambda s: s.pixel(*LAYOUT.origin(0, 0)) == h.WALL and s.pixel(*START) == h.LILAC)


def victory_frame(screen):
    """The typed phrase, then the victory screen once the confetti has fallen
    and the line stays as it is."""
    screen.type(CHEAT)
    time.sleep(CONFETTI_GONE)
    last = [screen.screenshot()]

    def steady(shot):
        same = shot.height == HEIGHT and not h.mismatches(shot, last[0], ignore=IGNORED)
        last[0] = shot
        return same

    return screen.screenshot_when(steady)


def linux_frames(checks, binary, assets):
    """The Linux build's first play frame and its victory screen under Xvfb;
    None when its window did not show."""
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, audio="dummy") as game:
        if not checks.window_shows(game, "the Linux build's window shows"):
            return None
        play = first_play_frame(x)
        victory = victory_frame(x)
        x.key("Escape")
        game.wait()
        return play, victory


def keep(linux, other, what, name):
    work = tempfile.mkdtemp(prefix="plumtide-pixels-")
    linux.save(os.path.join(work, f"linux-{name}.ppm"))
    other.save(os.path.join(work, f"other-{name}.ppm"))
    print(f"kept {work}: linux-{name}.ppm, other-{name}.ppm ({what})")


def compare_victory(checks, linux, other, what):
    """Checks the victory screens' second line agrees, the cake included."""
    left, top, width, height = VICTORY_LINE
    differ = [p for p in h.mismatches(linux, other, ignore=IGNORED) if top <= p[1] < top + height]
    ink = linux.count(h.WHITE, left, top, width, height)
    if not checks.check(ink > 500 and not differ, "the victory line and its birthday cake are the same pixels",
                        f"{len(differ)} pixels differ in rows {top} to {top + height - 1}"
                        + (f", the first at {differ[0]}" if differ else "") + f"; {ink} white pixels of text"):
        keep(linux, other, what, "victory")


def compare(checks, linux, other, what):
    """Checks the two play frames agree where they must; on failure keeps both in a folder it names."""
    for shot, name in ((linux, "Linux"), (other, what)):
        checks.color(shot, *START, h.LILAC, f"the {name} shot is the first play frame")
    differ = h.mismatches(linux, other, ignore=IGNORED)
    status = [p for p in h.mismatches(linux, other) if STATUS_LINE[1] <= p[1] < STATUS_LINE[1] + STATUS_LINE[3]]
    checks.equal(len(status), 0, "the status line's text is the same pixels")
    ok = checks.check(not differ, "the walls, the status line and the cheesecakes are the same pixels",
                      f"{len(differ)} pixels differ, on tiles {sorted(h.tiles_of(differ, LAYOUT))[:12]}")
    if not ok:
        keep(linux, other, what, "play")
    everywhere = h.mismatches(linux, other)
    print(f"(all pixels: {len(everywhere)} differ, on tiles {sorted(h.tiles_of(everywhere, LAYOUT))})")
