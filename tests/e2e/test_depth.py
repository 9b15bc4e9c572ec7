"""The game on a 10-bit X screen (depth 30), whose window has no framebuffer
in a format SDL can fill: the menu and the first play frame as on a 24-bit
screen of the same size, to the one step that 8 bits lose through 10."""

import struct

import harness as h

binary, assets = h.arguments()
checks = h.Checks()

WIDTH, HEIGHT = 1280, 1024
LAYOUT = h.Layout(WIDTH, HEIGHT)
TOLERANCE = 1  # 8 bits to 10 and back may round one step down
STEP = 2       # every other pixel of every other row: decoding 10 bits goes through ImageMagick


START_BOX = (WIDTH // 2 - 160, HEIGHT // 2 - 45, 320, 50)


def near(got, want):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(got, want))


def menu_ready(shot):
    """The menu's labels drawn, with Start Game not lit by the pointer."""
    left, top, w, hgt = START_BOX
    box = [shot.pixel(x, y) for y in range(top, top + hgt) for x in range(left, left + w)]
    return any(near(p, h.WHITE) for p in box) and not any(near(p, h.YELLOW) for p in box)


def in_play(shot):
    return near(shot.pixel(*LAYOUT.origin(0, 0)), h.WALL) and near(shot.pixel(*LAYOUT.center(14, 18)), h.LILAC)


def frames(depth):
    """The menu and the first play frame on an X screen of that depth; (None, None) when the game fails."""
    with h.Xvfb(WIDTH, HEIGHT, depth) as x, h.Game(binary, assets, x, audio="dummy") as game:
        if not checks.window_shows(game, f"depth {depth}: window shows"):
            return None, None
        blob = x.grab()
        checks.equal(struct.unpack(">I", blob[12:16])[0], depth, f"depth {depth}: the X screen's depth")
        x.mousemove(5, 5)
        menu = x.screenshot_when(menu_ready)
        checks.check(menu_ready(menu), f"depth {depth}: the menu shows")
        x.key("Return")
        play = x.screenshot_when(in_play)
        checks.check(in_play(play), f"depth {depth}: Return starts play")
        x.key("Escape")
        checks.equal(game.wait(), 0, f"depth {depth}: Escape quits with status 0")
        return menu, play


menu24, play24 = frames(24)
menu30, play30 = frames(30)
if menu24 and menu30:
    wrong = h.mismatches(menu30, menu24, TOLERANCE, step=STEP)
    checks.check(not wrong, "depth 30: the menu as at depth 24", f"{len(wrong)} pixels differ"
                 + (f", first at {wrong[0]}: {menu30.pixel(*wrong[0])} against {menu24.pixel(*wrong[0])}"
                    if wrong else ""), (menu30, menu24))
if play24 and play30:
    changed = h.tiles_of(h.mismatches(play30, play24, TOLERANCE, step=STEP), LAYOUT) - h.RESTLESS_TILES
    checks.check(len(changed) <= h.GHOST_TILES, "depth 30: the maze as at depth 24 but where the ghosts move",
                 f"{len(changed)} tiles differ: {sorted(changed)[:12]}", (play30, play24))
checks.done()
