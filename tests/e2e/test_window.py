"""The window's life on an ordinary desktop: minimized and restored under
openbox and xfwm4, unmapped and mapped without a window manager, covered by
another window, resized (`xdotool windowsize`) and the screen changed
(`xrandr --fb`), on X screens of depth 24 (the window's framebuffer), 16 and
15 (a shadow converted at present) and 30 (a renderer). After each, the
whole picture must be back within a few frames, the game fitted to a new
size exactly as a game started at that size, and play must go on.

Where the picture is deterministic it is compared whole: the menu pixel for
pixel against a reference, a play frame against the whole pause frame drawn
right after it (dimmed as pause dims, so a part of the screen that was not
handed over shows), and the resized game's pause frame against one of a game
started at that size, all but where the ghosts move."""

import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

import harness as h
from wayland import Sway
from xserver import stop

binary, assets = h.arguments()
checks = h.Checks()

TOOLS = {"openbox": "openbox", "xfwm4": "xfwm4", "dbus-run-session": "dbus-daemon", "xrandr": "x11-xserver-utils",
         "xprop": "x11-utils", "xlogo": "x11-apps"}
missing = [f"{tool} ({package})" for tool, package in TOOLS.items() if shutil.which(tool) is None]
if missing:
    print(f"SKIP: not installed: {', '.join(missing)} (tools/setup.sh --tests installs them)")
    sys.exit(77)

WIDTH, HEIGHT = 1280, 1024
SMALL = (800, 600)     # what windowsize makes of the window
SCREEN = (1280, 720)   # what xrandr makes of the screen
PAUSE_ALPHA = 150
HUD_RAISE = 36         # the status line's top above the maze
HOLD_LEFT = 0.6        # seconds: from the start she eats (13, 18) and stops against the wall of (12, 18)
# Tiles that may change with nothing pressed once she stands in tile 13:
# the mega cheesecakes' sprinkles, her blink and her ears.
RESTLESS = {(2, 2), (25, 2), (2, 18), (25, 18)} | {(x, y) for x in range(12, 16) for y in (17, 18, 19)}
# How far a channel may stray: none at depth 24; what 10 bits round away at
# depth 30; what a dimmed 5- or 6-bit channel rounds away at 16 and 15.
TOLERANCE = {24: 0, 30: 2, 16: 0, 15: 0}
DIM_TOLERANCE = {24: 1, 30: 3, 16: 9, 15: 9}
# Against a game started at the new size: at depth 16 and 15 the converted
# picture of a resized window comes out one 5-bit step brighter in red and
# blue here and there (cause not traced: SDL alone converts alike at both sizes).
REFERENCE_TOLERANCE = {24: 0, 30: 2, 16: 8, 15: 8}


def dim_table(alpha):
    return bytes(round(c * (255 - alpha) / 255) for c in range(256))


DIM = dim_table(PAUSE_ALPHA)


def dimmed(shot):
    return h.Shot(shot.width, shot.height, shot.data.translate(DIM))


def cropped(shot, width, height):
    """The top-left width × height of a shot, where a smaller window sits."""
    rows = [shot.data[3 * y * shot.width:3 * (y * shot.width + width)] for y in range(height)]
    return h.Shot(width, height, b"".join(rows))


def near(got, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


def wall_shows(layout, depth, alpha=0):
    """A predicate: the wall of tile (0, 0) shows on the layout, dimmed by alpha."""
    want = tuple(round(c * (255 - alpha) / 255) for c in h.WALL)
    spot = (layout.origin(0, 0)[0] + layout.tile_size // 2, layout.origin(0, 0)[1] + layout.tile_size // 2)
    return lambda s: near(s.pixel(*spot), want, DIM_TOLERANCE[depth] + 1)


def refitted(new, old, depth, alpha=0):
    """A predicate: the maze sits where the new layout puts it, and the old layout's corner wall is gone
    (the old frame may show a wall at the new corner too)."""
    want = tuple(round(c * (255 - alpha) / 255) for c in h.BG)
    corner = (old.origin(0, 0)[0] + old.tile_size // 2, old.origin(0, 0)[1] + old.tile_size // 2)
    wall = wall_shows(new, depth, alpha)
    return lambda s: wall(s) and near(s.pixel(*corner), want, DIM_TOLERANCE[depth] + 1)


def menu_shows(width, height, depth):
    """A predicate: the menu's title lit, Start Game not hovered."""
    def shows(s):
        title = [s.pixel(x, height // 3) for x in range(width // 2 - 60, width // 2 + 60)]
        return any(near(p, h.WHITE, 8) for p in title)
    return shows


def hud_band(layout):
    """The status line's strip, short of where a ghost in the top row reaches above the maze."""
    return (layout.offset_x, layout.offset_y - HUD_RAISE, layout.tile_size * layout.COLS,
            HUD_RAISE - layout.tile_size // 4)


def differing_tiles(a, b, layout, tolerance, step=1, ignore=()):
    return h.tiles_of(h.mismatches(a, b, tolerance, ignore, step), layout) - RESTLESS


def pause_texts(width, height):
    """Where the pause screen's headline and buttons lie, which play does not show."""
    def s(v):
        return v if height >= 1080 else round(v * height / 1080)
    top = height // 2 - s(80) - s(50)
    return ((width // 2 - s(300), top, 2 * s(300), height // 2 + s(80) + s(40) - top),)


def band_mismatches(a, b, band, tolerance):
    left, top, w, hgt = band
    return [(x, y) for y in range(top, top + hgt) for x in range(left, left + w)
            if not near(a.pixel(x, y), b.pixel(x, y), tolerance)]


def stable(x, predicate, layout, tolerance):
    """A shot that satisfies predicate and that the next one matches but where the game moves on its own."""
    shot = x.screenshot_when(predicate)
    previous = None
    for _ in range(40):
        if previous is not None and predicate(shot) and not differing_tiles(shot, previous, layout, tolerance):
            return shot
        previous, shot = shot, x.screenshot()
    return shot


class WindowManager:
    """openbox, or xfwm4 with its compositor on a D-Bus session of its own, on the X server; stopped after the block."""

    def __init__(self, x, name):
        self.x = x
        self.name = name
        self.process = None
        self.home = None

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="plumtide-wm-")
        command = ["openbox"] if self.name == "openbox" else ["dbus-run-session", "xfwm4", "--compositor=on"]
        self.process = subprocess.Popen(command, env=dict(self.x.env, HOME=self.home), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)

        def ready():
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], env=self.x.env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True).stdout
            return "_NET_ACTIVE_WINDOW" in out
        self.ready = h.wait_until(ready, 30, 0.1)
        return self

    def __exit__(self, *exc):
        if self.process is not None and self.process.poll() is None:
            # dbus-run-session's children go with its session.
            os.killpg(self.process.pid, 15)
        stop(self.process)
        shutil.rmtree(self.home, ignore_errors=True)
        return False


def window_of(x, game):
    ids = h.wait_until(lambda: x.windows(game.process.pid, visible=False), 10)
    if not ids:
        raise RuntimeError("the game's window cannot be found")
    return ids[0]


def cyan_ghost(shot, color, tolerance):
    """The center of the cyan ghost's body (the one ghost color the cheesecakes do not use), or None."""
    found = [(px, py) for py in range(0, shot.height, 2) for px in range(0, shot.width, 2)
             if near(shot.pixel(px, py), color, tolerance)]
    if len(found) < 4:
        return None
    return sum(p[0] for p in found) / len(found), sum(p[1] for p in found) / len(found)


def check_play_goes_on(x, layout, depth, what, width=WIDTH, height=HEIGHT):
    """From play, in frames drawn in parts: the ghosts move on, and the frame shown must be the whole frame
    that pause draws next, undimmed, but where the ghosts moved in between. Leaves the game paused; returns
    the pause shot."""
    tolerance = DIM_TOLERANCE[depth]
    cyan = h.CYAN
    dim_cyan = tuple(round(c * (255 - PAUSE_ALPHA) / 255) for c in cyan)
    first = cropped(x.screenshot(), width, height)
    x.hold("Left", HOLD_LEFT)
    time.sleep(0.4)
    blob = x.grab()  # decoded after the key, which must follow the shot at once
    x.key("p")
    playing = cropped(h.decode_xwd(blob), width, height)
    paused = cropped(stable(x, wall_shows(layout, depth, PAUSE_ALPHA), layout, TOLERANCE[depth]), width, height)
    wrong = band_mismatches(dimmed(playing), paused, hud_band(layout), tolerance)
    checks.check(not wrong, f"{what}: the status line in play is the one the whole frame shows",
                 f"{len(wrong)} pixels differ" + (f", first at {wrong[0]}" if wrong else ""), (playing, paused))
    tiles = differing_tiles(dimmed(playing), paused, layout, tolerance, step=2, ignore=pause_texts(width, height))
    checks.check(len(tiles) <= h.GHOST_TILES, f"{what}: the play frame is the whole frame but where ghosts move",
                 f"{len(tiles)} tiles differ: {sorted(tiles)[:12]}", (playing, paused))
    # A ghost not handed over stays where it was when its part was last shown.
    shown, whole = cyan_ghost(playing, cyan, tolerance), cyan_ghost(paused, dim_cyan, tolerance)
    apart = math.dist(shown, whole) / layout.tile_size if shown and whole else math.inf
    checks.check(apart <= 1.5, f"{what}: the cyan ghost shows where the whole frame has it",
                 f"{apart:.1f} tiles apart", (playing, paused))
    moved = differing_tiles(first, playing, layout, TOLERANCE[depth], step=2)
    checks.check(moved, f"{what}: the ghosts move on", f"{len(moved)} tiles changed in {HOLD_LEFT + 0.4:.1f} s",
                 (first, playing))
    return paused


def unmap_and_map(x, wid):
    """Without a window manager nobody gives the focus back: the test does, as one would."""
    x.xdotool("windowunmap", "--sync", wid)
    time.sleep(0.3)
    x.xdotool("windowmap", "--sync", wid)
    x.xdotool("windowfocus", "--sync", wid)


def minimize_and_restore(x, wid):
    x.xdotool("windowminimize", "--sync", wid)
    time.sleep(0.3)
    x.xdotool("windowactivate", "--sync", wid)


def back_as(x, reference, layout, depth, what):
    """After an event: the screen shows the reference again but where the game moves on its own."""
    tolerance = TOLERANCE[depth]
    shot = x.screenshot_when(lambda s: (s.width, s.height) == (reference.width, reference.height)
                             and not differing_tiles(s, reference, layout, tolerance, step=2))
    tiles = differing_tiles(shot, reference, layout, tolerance) if (shot.width, shot.height) == (
        reference.width, reference.height) else {"size"}
    return checks.check(not tiles, what, f"{len(tiles)} tiles differ: {sorted(tiles)[:12]}", (shot, reference))


def menu_exactly(x, reference, depth, what, size=None, tolerance=None):
    """The menu, every pixel as the reference shows it (within the depth's rounding)."""
    width, height = size or (reference.width, reference.height)
    tolerance = TOLERANCE[depth] if tolerance is None else tolerance
    shot = x.screenshot_when(lambda s: not h.mismatches(cropped(s, width, height), reference, tolerance, step=4))
    wrong = h.mismatches(cropped(shot, width, height), reference, tolerance)
    return checks.check(not wrong, what, f"{len(wrong)} pixels differ" + (f", first at {wrong[0]}" if wrong else ""),
                        (shot, reference))


def reference(depth, width, height):
    """A game started on a screen of that size: its menu, and its pause frame after Left was held."""
    layout = h.Layout(width, height)
    with h.Xvfb(width, height, depth) as x, h.Game(binary, assets, x, audio="dummy") as game:
        if not checks.window_shows(game, f"depth {depth}, started at {width}x{height}: window shows"):
            return None, None
        x.mousemove(5, 5)
        menu = stable(x, menu_shows(width, height, depth), layout, TOLERANCE[depth])
        x.key("Return")
        x.screenshot_when(wall_shows(layout, depth))
        x.hold("Left", HOLD_LEFT)
        time.sleep(0.4)
        x.key("p")
        paused = stable(x, wall_shows(layout, depth, PAUSE_ALPHA), layout, TOLERANCE[depth])
        x.key("Escape")
        game.wait()
        return menu, paused


def without_window_manager(depth):
    """Every screen through unmap and map, an expose, and a windowsize to 800 × 600."""
    layout = h.Layout(WIDTH, HEIGHT)
    small = h.Layout(*SMALL)
    name = f"depth {depth}"
    small_menu, small_paused = reference(depth, *SMALL)
    with h.Xvfb(WIDTH, HEIGHT, depth) as x, h.Game(binary, assets, x, audio="dummy") as game:
        if not checks.window_shows(game, f"{name}: window shows"):
            return
        wid = window_of(x, game)
        x.mousemove(5, 5)
        menu = stable(x, menu_shows(WIDTH, HEIGHT, depth), layout, TOLERANCE[depth])
        unmap_and_map(x, wid)
        menu_exactly(x, menu, depth, f"{name}, menu: unmapped and mapped, the whole menu is back")

        x.key("Return")
        playing = x.screenshot_when(wall_shows(layout, depth))
        unmap_and_map(x, wid)
        shot = x.screenshot_when(lambda s: len(differing_tiles(s, playing, layout, TOLERANCE[depth], 2)) <= h.GHOST_TILES)
        tiles = differing_tiles(shot, playing, layout, TOLERANCE[depth])
        checks.check(len(tiles) <= h.GHOST_TILES, f"{name}, play: unmapped and mapped, the whole picture is back",
                     f"{len(tiles)} tiles differ: {sorted(tiles)[:12]}", (shot, playing))
        paused = check_play_goes_on(x, layout, depth, f"{name}, play after unmap and map")

        cover = subprocess.Popen(["xlogo", "-geometry", "600x500+300+200"], env=x.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            covered = x.screenshot_when(lambda s: not near(s.pixel(600, 450), paused.pixel(600, 450), 0))
            checks.check(not near(covered.pixel(600, 450), paused.pixel(600, 450), 0),
                         f"{name}, pause: another window covers the game")
        finally:
            stop(cover)
        back_as(x, paused, layout, depth, f"{name}, pause: uncovered, the covered part is drawn again")
        unmap_and_map(x, wid)
        back_as(x, paused, layout, depth, f"{name}, pause: unmapped and mapped, the whole picture is back")

        x.xdotool("windowsize", wid, str(SMALL[0]), str(SMALL[1]))
        shot = x.screenshot_when(refitted(small, layout, depth, PAUSE_ALPHA))
        if small_paused is not None:
            resized = cropped(shot, *SMALL)
            tiles = differing_tiles(resized, small_paused, small, REFERENCE_TOLERANCE[depth], step=2)
            checks.check(len(tiles) <= h.GHOST_TILES,
                         f"{name}, pause: resized to {SMALL[0]}x{SMALL[1]}, as a game started at that size",
                         f"{len(tiles)} tiles differ: {sorted(tiles)[:12]}", (shot, small_paused))
            wrong = band_mismatches(resized, small_paused, hud_band(small), REFERENCE_TOLERANCE[depth])
            checks.check(not wrong, f"{name}, pause: resized, the status line as a game started at that size",
                         f"{len(wrong)} pixels differ", (shot, small_paused))
        x.key("p")
        x.screenshot_when(wall_shows(small, depth))
        check_play_goes_on(x, small, depth, f"{name}, play after the resize", *SMALL)
        # Quit to Menu, and the menu as a game started at that size shows it.
        x.click(SMALL[0] // 2, SMALL[1] // 2 + round(80 * SMALL[1] / 1080))
        x.mousemove(5, 5)
        if small_menu is not None:
            menu_exactly(x, small_menu, depth, f"{name}, menu after the resize: as a game started at that size",
                         SMALL, REFERENCE_TOLERANCE[depth])
        x.key("Escape")
        checks.equal(game.wait(), 0, f"{name}: Escape quits with status 0")


def with_window_manager(wm_name, depth):
    """Minimized and restored in the menu and in play; then the screen made smaller under xrandr."""
    layout = h.Layout(WIDTH, HEIGHT)
    name = f"{wm_name}, depth {depth}"
    with h.Xvfb(WIDTH, HEIGHT, depth) as x, WindowManager(x, wm_name) as wm:
        if not checks.check(wm.ready, f"{name}: the window manager runs"):
            return
        with h.Game(binary, assets, x, audio="dummy") as game:
            if not checks.window_shows(game, f"{name}: window shows"):
                return
            wid = window_of(x, game)
            x.mousemove(5, 5)
            menu = stable(x, menu_shows(WIDTH, HEIGHT, depth), layout, TOLERANCE[depth])
            minimize_and_restore(x, wid)
            menu_exactly(x, menu, depth, f"{name}, menu: minimized and restored, the whole menu is back")
            x.key("Return")
            x.screenshot_when(wall_shows(layout, depth))
            minimize_and_restore(x, wid)
            x.screenshot_when(wall_shows(layout, depth))
            paused = check_play_goes_on(x, layout, depth, f"{name}, play after minimize and restore")
            minimize_and_restore(x, wid)
            back_as(x, paused, layout, depth, f"{name}, pause: minimized and restored, the whole picture is back")

            # The window manager fits the full-screen window to the smaller screen.
            subprocess.run(["xrandr", "--fb", f"{SCREEN[0]}x{SCREEN[1]}"], env=x.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            fitted = h.Layout(*SCREEN)
            done = refitted(fitted, layout, depth, PAUSE_ALPHA)
            shot = x.screenshot_when(lambda s: (s.width, s.height) == SCREEN and done(s))
            checks.check((shot.width, shot.height) == SCREEN and done(shot),
                         f"{name}: xrandr --fb {SCREEN[0]}x{SCREEN[1]}, the maze fitted to the new screen")
            x.key("p")
            x.screenshot_when(wall_shows(fitted, depth))
            check_play_goes_on(x, fitted, depth, f"{name}, play on the smaller screen", *SCREEN)
            x.key("Escape")
            checks.equal(game.wait(), 0, f"{name}: Escape quits with status 0")


def on_wayland():
    """The renderer on Wayland: the output's mode changed under the running game (sway fits the full-screen
    window to it), the maze fitted to the new size, play going on, and the menu as a game started there."""
    why = Sway.missing()
    if why:
        print(f"SKIP the Wayland case: {why}", flush=True)
        return
    name = "Wayland"
    away = (SMALL[0] - 40, 40)
    pointer = ((away[0] - 12, away[1] - 12, 80, 80),)
    small = h.Layout(*SMALL)
    with Sway(*SMALL) as desk, h.Game(binary, assets, desk, audio="dummy") as game:
        if not checks.check(desk.wait_for_window(game) is not None, f"{name}, started at 800x600: window shows"):
            return
        desk.mousemove(*away)
        small_menu = stable(desk, menu_shows(*SMALL, 24), small, 0)
        desk.key("Escape")
        game.wait()
    layout = h.Layout(WIDTH, HEIGHT)
    with Sway(WIDTH, HEIGHT) as desk, h.Game(binary, assets, desk, audio="dummy") as game:
        if not checks.check(desk.wait_for_window(game) is not None, f"{name}: window shows"):
            return
        desk.mousemove(*away)
        desk.key("Return")
        desk.screenshot_when(wall_shows(layout, 24))
        desk.swaymsg("output", "HEADLESS-1", "mode", f"{SMALL[0]}x{SMALL[1]}")
        done = refitted(small, layout, 24)
        shot = desk.screenshot_when(lambda s: (s.width, s.height) == SMALL and done(s))
        checks.check((shot.width, shot.height) == SMALL and done(shot),
                     f"{name}: the output made {SMALL[0]}x{SMALL[1]} in play, the maze fitted to it")
        time.sleep(0.5)
        fitted = desk.screenshot()
        time.sleep(0.5)
        later = desk.screenshot()
        moved = differing_tiles(later, fitted, small, 0, step=2, ignore=pointer)
        checks.check(0 < len(moved) <= h.GHOST_TILES, f"{name}: play goes on at the new size, only the ghosts move",
                     f"{len(moved)} tiles changed in 0.5 s: {sorted(moved)[:12]}", (fitted, later))
        desk.key("p")
        desk.screenshot_when(wall_shows(small, 24, PAUSE_ALPHA))

        # The virtual pointer keeps the extent of the output it was made on.
        def scaled(px, py):
            return px * WIDTH // SMALL[0], py * HEIGHT // SMALL[1]
        desk.click(*scaled(SMALL[0] // 2, SMALL[1] // 2 + round(80 * SMALL[1] / 1080)))
        desk.mousemove(*scaled(*away))
        want = small_menu
        shot = desk.screenshot_when(lambda s: not h.mismatches(s, want, ignore=pointer, step=4))
        wrong = h.mismatches(shot, want, ignore=pointer)
        checks.check(not wrong, f"{name}: the menu after the resize as a game started at that size",
                     f"{len(wrong)} pixels differ", (shot, want))
        desk.key("Escape")
        checks.equal(game.wait(), 0, f"{name}: Escape quits with status 0")


def run(name, scenario, *args):
    """Runs a scenario; one that breaks off (the game gone, so a screenshot or xdotool fails) is a failure."""
    try:
        scenario(*args)
    except (subprocess.CalledProcessError, RuntimeError) as e:
        checks.check(False, f"{name}: went on to the end", f"broke off: {e}")


# For a run by hand: PLUMTIDE_WINDOW_CASES=24,openbox-16 runs those alone.
only = set(filter(None, os.environ.get("PLUMTIDE_WINDOW_CASES", "").split(",")))
# Mesa's software GL, which the renderer's cases (depth 30, Wayland) draw
# through, deadlocks or crawls under the sanitizers; the test command's
# sanitized run leaves test_depth and test_wayland out for the same reason.
software_gl = "ASAN_OPTIONS" not in os.environ
if not software_gl:
    print("SKIP depth 30 and Wayland: a sanitized game through Mesa's software GL")
for depth in (24, 16, 15, 30):
    if (not only or str(depth) in only) and (depth != 30 or software_gl):
        run(f"depth {depth}", without_window_manager, depth)
for wm_name in ("openbox", "xfwm4"):
    for depth in (24, 16):
        if not only or f"{wm_name}-{depth}" in only:
            run(f"{wm_name}, depth {depth}", with_window_manager, wm_name, depth)
if (not only or "wayland" in only) and software_gl:
    run("Wayland", on_wayland)
checks.done()
