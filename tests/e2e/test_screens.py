"""The screens' buttons under a real mouse: hover colors and Quit on the menu,
Resume and Quit to Menu on the pause screen, Play Again and Quit to Menu on
the victory screen reached by the typed phrase."""

import os
import time

import harness as h

binary, assets = h.arguments()
checks = h.Checks()
background = h.load_picture(os.path.join(assets, "bg.jpg"))

WIDTH, HEIGHT = 1920, 1080
CX = WIDTH // 2
LAYOUT = h.Layout(WIDTH, HEIGHT)
CHEAT = "we_adore_moth"
AWAY = (5, 5)  # a spot no button covers on any screen
PAUSE_ALPHA = 150

# Button centers (WIDTH div 2, HEIGHT div 2 + dy), and boxes that hold each
# label whatever the font's exact metrics.
START, QUIT = (CX, HEIGHT // 2 - 20), (CX, HEIGHT // 2 + 60)
RESUME, PAUSE_TO_MENU = (CX, HEIGHT // 2), (CX, HEIGHT // 2 + 80)
PLAY_AGAIN, VICTORY_TO_MENU = (CX, HEIGHT // 2 + 100), (CX, HEIGHT // 2 + 160)


def label_box(center, half_width):
    return center[0] - half_width, center[1] - 25, 2 * half_width, 50


START_BOX, QUIT_BOX = label_box(START, 160), label_box(QUIT, 100)
HEADLINE = (CX - 400, HEIGHT // 3 - 40, 800, 80)
WALL_PIXEL = (LAYOUT.origin(0, 0)[0] + 22, LAYOUT.origin(0, 0)[1] + 22)


def menu_samples():
    """Screen pixels no menu text or button covers: the corners and the side margins."""
    points = [(0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1)]
    for fy in (0.1, 0.3, 0.5, 0.7, 0.9):
        for fx in (0.02, 0.1, 0.9, 0.98):
            points.append((int(fx * WIDTH), int(fy * HEIGHT)))
    return points


def menu_mismatches(shot):
    """The samples that do not show the stretched background within the JPEG decoders' ±2."""
    wrong = []
    for x, y in menu_samples():
        want = h.stretched_pixel(background, x, y, WIDTH, HEIGHT)
        if any(abs(a - b) > 2 for a, b in zip(shot.pixel(x, y), want)):
            wrong.append(((x, y), shot.pixel(x, y), want))
    return wrong


def check_menu(x, what):
    shot = x.screenshot_when(lambda s: not menu_mismatches(s))
    wrong = menu_mismatches(shot)
    checks.check(not wrong, what, f"{len(menu_samples()) - len(wrong)} of {len(menu_samples())} background samples"
                 + (f"; first wrong {wrong[0]}" if wrong else ""))


def dimmed(shot):
    want = tuple(round(c * (255 - PAUSE_ALPHA) / 255) for c in h.WALL)
    return all(abs(a - b) <= 2 for a, b in zip(shot.pixel(*WALL_PIXEL), want))


def in_play(shot):
    """The play view with no overlay: an undimmed wall and no yellow headline."""
    return shot.pixel(*WALL_PIXEL) == h.WALL and shot.count(h.YELLOW, *HEADLINE) < 2000


def in_victory(shot):
    return shot.count(h.YELLOW, *HEADLINE) > 5000


def label_colors(shot, box):
    """Exact label pixels in the box: (WHITE, YELLOW, RED)."""
    return shot.count(h.WHITE, *box), shot.count(h.YELLOW, *box), shot.count(h.RED, *box)


def started(x, game, name):
    ok = checks.window_shows(game, f"{name}: the window shows")
    if ok:
        x.mousemove(*AWAY)
    return ok


def nothing_hovered(shot):
    """Both menu labels in their normal color: the game has seen the pointer move away."""
    return not any(label_colors(shot, box)[1:] != (0, 0) for box in (START_BOX, QUIT_BOX))


def menu_hover_and_quit():
    name = "menu"
    with h.game_on_screen(binary, assets, WIDTH, HEIGHT, audio="dummy") as (x, game):
        if not started(x, game, name):
            return
        check_menu(x, "menu: the stretched bg.jpg shows")
        # The pointer starts at the screen's center, over "Start Game".
        shot = x.screenshot_when(nothing_hovered)
        start_white, _, _ = label_colors(shot, START_BOX)
        quit_white, _, _ = label_colors(shot, QUIT_BOX)
        checks.check(start_white > 500 and quit_white > 300, "menu: both labels are white with the mouse away",
                     f"{start_white} and {quit_white} WHITE pixels")

        x.mousemove(*START)
        shot = x.screenshot_when(lambda s: label_colors(s, START_BOX)[1] > 0)
        checks.equal(label_colors(shot, START_BOX), (0, start_white, 0),
                     f"menu: the mouse at {START} turns \"Start Game\" YELLOW, pixel for pixel")
        checks.equal(label_colors(shot, QUIT_BOX), (quit_white, 0, 0), "menu: \"Quit\" stays white meanwhile")

        x.mousemove(*QUIT)
        shot = x.screenshot_when(lambda s: label_colors(s, QUIT_BOX)[2] > 0)
        checks.equal(label_colors(shot, QUIT_BOX), (0, 0, quit_white),
                     f"menu: the mouse at {QUIT} turns \"Quit\" RED")
        checks.equal(label_colors(shot, START_BOX), (start_white, 0, 0), "menu: \"Start Game\" is white again")

        checks.check(game.running(), "menu: hovering runs nothing")
        x.click(*QUIT)
        checks.equal(game.wait(), 0, f"menu: a click on \"Quit\" at {QUIT} ends the game with status 0")


def pause_buttons():
    name = "pause"
    with h.game_on_screen(binary, assets, WIDTH, HEIGHT, audio="dummy") as (x, game):
        if not started(x, game, name):
            return
        x.key("Return")
        checks.check(in_play(x.screenshot_when(in_play)), "pause: Return starts play")
        x.key("p")
        checks.check(dimmed(x.screenshot_when(dimmed)), "pause: P shows the dimmed pause screen")
        x.click(*RESUME)
        checks.check(in_play(x.screenshot_when(in_play)), f"pause: a click on \"Resume\" at {RESUME} resumes play")
        x.key("p")
        checks.check(dimmed(x.screenshot_when(dimmed)), "pause: P pauses again")
        x.click(*PAUSE_TO_MENU)
        check_menu(x, f"pause: a click on \"Quit to Menu\" at {PAUSE_TO_MENU} shows the menu picture")
        checks.check(game.running(), "pause: the game still runs on the menu")
        x.key("Return")
        checks.check(in_play(x.screenshot_when(in_play)), "pause: Return on that menu starts play again")
        x.key("Escape")
        checks.equal(game.wait(), 0, "pause: Escape quits with status 0")


def victory_buttons():
    name = "victory"
    with h.game_on_screen(binary, assets, WIDTH, HEIGHT, audio="dummy") as (x, game):
        if not started(x, game, name):
            return
        x.type(CHEAT)
        checks.check(in_victory(x.screenshot_when(in_victory)), "victory: the phrase typed on the menu wins at once")
        x.click(*PLAY_AGAIN)
        shot = x.screenshot_when(in_play)
        checks.check(in_play(shot), f"victory: a click on \"Play Again\" at {PLAY_AGAIN} starts play")
        checks.color(shot, *LAYOUT.center(1, 1), h.PINK, "victory: the new game has the small cheesecake of (1, 1)")
        x.type(CHEAT)
        checks.check(in_victory(x.screenshot_when(in_victory)), "victory: the phrase typed in play wins again")
        x.click(*VICTORY_TO_MENU)
        check_menu(x, f"victory: a click on \"Quit to Menu\" at {VICTORY_TO_MENU} shows the menu picture")
        h.wait_until(lambda: len(game.stdout().splitlines()) >= 2, h.SHOT_TIMEOUT)
        checks.equal(game.stdout().splitlines(), ["CHEAT ACTIVATED: Instant Victory!"] * 2,
                     "victory: one line on standard output per typed phrase")
        x.key("Escape")
        checks.equal(game.wait(), 0, "victory: Escape quits with status 0")


for scene in (menu_hover_and_quit, pause_buttons, victory_buttons):
    began = time.monotonic()
    scene()
    print(f"{scene.__name__}: {time.monotonic() - began:.1f} s", flush=True)
checks.done()
