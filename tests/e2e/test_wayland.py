"""The game on a Wayland desktop, at scale 1 and at scale 2: full screen at the
output's pixel size, the menu and the first play frame pixel for pixel as on
an X server of the same size, and every input through the compositor: hover
and a left click, Return, the held Left that stops her at the wall, P, the
typed phrase, R, a held W, Space and Escape."""

import contextlib
import sys

import harness as h
from wayland import Sway

binary, assets = h.arguments()
checks = h.Checks()

missing = Sway.missing()
if missing:
    print(f"SKIP the Wayland tests: {missing}", flush=True)
    sys.exit(77)

WIDTH, HEIGHT = 1920, 1080
CX = WIDTH // 2
LAYOUT = h.Layout(WIDTH, HEIGHT)
CHEAT = "we_adore_moth"
CHEAT_LINE = "CHEAT ACTIVATED: Instant Victory!"
AWAY = (1800, 40)  # no button, no maze: where the pointer rests
START = (CX, HEIGHT // 2 - 20)
RESUME = (CX, HEIGHT // 2)
PAUSE_TO_MENU = (CX, HEIGHT // 2 + 80)
START_BOX = (START[0] - 160, START[1] - 25, 320, 50)
HEADLINE = (CX - 400, HEIGHT // 3 - 40, 800, 80)
WALL_PIXEL = (LAYOUT.origin(0, 0)[0] + 22, LAYOUT.origin(0, 0)[1] + 22)
HOLD_LEFT = 2.5  # seconds: she reaches the wall in 0.2 s and stays against it


def cursor_box(at):
    """Where the compositor's pointer image may show in a screenshot: around its tip, up to scale 2."""
    return at[0] - 12, at[1] - 12, 80, 80


def menu_ready(shot):
    return shot.count(h.WHITE, *HEADLINE) > 0 and shot.count(h.WHITE, *START_BOX) > 0


def hovered(shot):
    return shot.count(h.YELLOW, *START_BOX) > 0


def in_play(shot):
    return shot.pixel(*LAYOUT.origin(0, 0)) == h.WALL and shot.pixel(*LAYOUT.center(14, 18)) == h.LILAC


def x11_reference():
    """The menu, the menu with Start hovered and the first play frame, on an X server of the same size."""
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, audio="dummy") as game:
        if not checks.window_shows(game, "X11 reference: window shows"):
            return None
        x.mousemove(*AWAY)
        menu = x.screenshot_when(menu_ready)
        x.mousemove(*START)
        hover = x.screenshot_when(hovered)
        x.mousemove(*AWAY)
        x.screenshot_when(lambda s: not hovered(s))
        x.key("Return")
        play = x.screenshot_when(in_play)
        x.key("Escape")
        ok = all(checks.check(test(shot), f"X11 reference: {what}") for shot, test, what in
                 ((menu, menu_ready, "menu"), (hover, hovered, "Start hovered"), (play, in_play, "play")))
        game.wait()
        return (menu, hover, play) if ok else None


def same_picture(desk, want, ignore, what):
    """Waits for the screen to show want outside the ignored boxes; checks that it does."""
    shot = desk.screenshot_when(lambda s: not h.mismatches(s, want, ignore=ignore))
    wrong = h.mismatches(shot, want, ignore=ignore)
    return checks.check(not wrong, what, f"{len(wrong)} pixels differ" + (f", first at {wrong[0]}" if wrong else ""),
                        (shot, want))


def her_column(shot):
    """The middle of the LILAC pixels in the row through her tile, or None.

    Only tiles 4 to 23 are searched: the mega cheesecakes' sprinkles are LILAC too.
    """
    y = LAYOUT.center(14, 18)[1]
    xs = [x for x in range(LAYOUT.origin(4, 18)[0], LAYOUT.origin(24, 18)[0]) if shot.pixel(x, y) == h.LILAC]
    return (xs[0] + xs[-1]) // 2 if xs else None


def wall_stops_her(desk, name):
    desk.hold("Left", HOLD_LEFT)
    previous = {"column": None}

    def still():
        column = her_column(desk.screenshot())
        settled = column is not None and column == previous["column"]
        previous["column"] = column
        return settled

    h.wait_until(still, h.SHOT_TIMEOUT, 0.1)
    column = previous["column"]
    lo, hi = LAYOUT.origin(13, 18)[0], LAYOUT.origin(14, 18)[0] - 1
    checks.check(column is not None and lo <= column <= hi,
                 f"{name}: Left held stops her against the wall of (12, 18)",
                 f"her middle at x {column}; tile 13 is x {lo}..{hi}")


def play_on(scale, reference):
    name = f"scale {scale}"
    menu, hover, play = reference
    with contextlib.ExitStack() as stack:
        try:
            desk = stack.enter_context(Sway(WIDTH, HEIGHT, scale))
        except RuntimeError as e:
            print(f"SKIP the Wayland tests: {e}", flush=True)
            sys.exit(77)
        game = stack.enter_context(h.Game(binary, assets, desk, audio="dummy"))
        node = desk.wait_for_window(game)
        detail = (f"{node['rect']} in points" if node else
                  f"{game.stderr().strip() or 'still running'}; sway: {desk.windows(game.process.pid)}")
        if not checks.check(node is not None, f"{name}: the window fills the output full screen", detail):
            return
        shot = desk.screenshot()
        checks.equal((shot.width, shot.height), (WIDTH, HEIGHT), f"{name}: the output's picture in pixels")

        desk.mousemove(*AWAY)
        same_picture(desk, menu, [cursor_box(AWAY)], f"{name}: the menu as on X11, pixel for pixel")
        desk.mousemove(*START)
        same_picture(desk, hover, [cursor_box(START)], f"{name}: the pointer on Start Game lights it as on X11")
        desk.mousemove(*AWAY)
        desk.screenshot_when(lambda s: not hovered(s))

        desk.key("Return")
        shot = desk.screenshot_when(in_play)
        if not checks.check(in_play(shot), f"{name}: Return starts play"):
            return
        changed = h.play_frame_changes(shot, play, LAYOUT, ignore=[cursor_box(AWAY)])
        checks.check(len(changed) <= h.GHOST_TILES and all(-1 <= tx <= 28 and -1 <= ty <= 21 for tx, ty in changed),
                     f"{name}: the maze as on X11, pixel for pixel but where the ghosts move",
                     f"{len(changed)} tiles differ: {sorted(changed)[:12]}", (shot, play))

        wall_stops_her(desk, name)

        desk.key("p")
        shot = desk.screenshot_when(lambda s: s.pixel(*WALL_PIXEL) != h.WALL)
        checks.check(shot.pixel(*WALL_PIXEL) != h.WALL and shot.count(h.WHITE, *HEADLINE) == 0
                     and shot.count(h.WHITE, LAYOUT.offset_x, HEIGHT // 2 - 120, 28 * LAYOUT.tile_size, 80) > 0,
                     f"{name}: P pauses: the board dims under \"Paused\"", f"wall pixel {shot.pixel(*WALL_PIXEL)}")
        desk.click(*RESUME)
        shot = desk.screenshot_when(lambda s: s.pixel(*WALL_PIXEL) == h.WALL)
        checks.color(shot, *WALL_PIXEL, h.WALL, f"{name}: a left click on Resume plays on")

        desk.mousemove(*AWAY)
        desk.type(CHEAT)
        h.wait_until(lambda: CHEAT_LINE in game.stdout(), h.SHOT_TIMEOUT)
        checks.check(CHEAT_LINE in game.stdout(), f"{name}: the typed phrase wins", repr(game.stdout()))
        shot = desk.screenshot_when(lambda s: s.count(h.YELLOW, *HEADLINE) > 0)
        checks.check(shot.count(h.YELLOW, *HEADLINE) > 0, f"{name}: the victory greeting shows")

        desk.key("r")
        shot = desk.screenshot_when(in_play)
        checks.check(in_play(shot), f"{name}: R plays again")
        # The start tile is open upwards only, to (14, 17) below a wall.
        desk.hold("w", 0.5)
        ts = LAYOUT.tile_size
        above = (*LAYOUT.origin(14, 17), ts, ts)
        left_behind = (LAYOUT.origin(14, 18)[0], LAYOUT.origin(14, 18)[1] + ts // 2, ts, ts // 2)

        def moved_up(s):
            return s.count(h.LILAC, *above) > ts * ts // 4 and s.count(h.LILAC, *left_behind) == 0

        shot = desk.screenshot_when(moved_up)
        checks.check(moved_up(shot), f"{name}: W held steers her up to (14, 17)",
                     f"LILAC pixels: {shot.count(h.LILAC, *above)} in (14, 17), "
                     f"{shot.count(h.LILAC, *left_behind)} in the lower half of (14, 18)")

        desk.key("p")
        desk.screenshot_when(lambda s: s.pixel(*WALL_PIXEL) != h.WALL)
        desk.click(*PAUSE_TO_MENU)
        desk.mousemove(*AWAY)
        shot = desk.screenshot_when(menu_ready)
        checks.check(menu_ready(shot), f"{name}: a click on Quit to Menu shows the menu")
        desk.key("space")
        shot = desk.screenshot_when(in_play)
        checks.check(in_play(shot), f"{name}: Space starts play")

        desk.key("Escape")
        checks.equal(game.wait(), 0, f"{name}: Escape quits with status 0")


reference = x11_reference()
if reference is not None:
    for scale in (1, 2):
        play_on(scale, reference)
checks.done()
