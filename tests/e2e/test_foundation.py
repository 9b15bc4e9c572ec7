"""The game as a player first meets it: the menu over the stretched background,
the maze after Return, Escape to leave, the music, and the start-up failures
when a picture is missing."""

import os
import time

import harness as h

binary, assets = h.arguments()
checks = h.Checks()
background = h.load_picture(os.path.join(assets, "bg.jpg"))


def menu_samples(width, height):
    """Screen pixels no menu text or button covers: the corners and the side margins."""
    points = [(0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)]
    for fy in (0.1, 0.3, 0.5, 0.7, 0.9):
        for fx in (0.02, 0.1, 0.9, 0.98):
            points.append((int(fx * width), int(fy * height)))
    return points


def menu_matches(shot, width, height):
    """Whether every sample shows the stretched background, within the JPEG decoders' ±2."""
    for x, y in menu_samples(width, height):
        want = h.stretched_pixel(background, x, y, width, height)
        if any(abs(a - b) > 2 for a, b in zip(shot.pixel(x, y), want)):
            return False
    return True


# Screen pixels of the play view right after Return, for each desktop size.
# Tile (0, 0) is a wall square with its highlight outline 2 pixels inside;
# (13, 19) and the corner of (1, 1) are bare floor; (1, 1) holds a small
# cheesecake and (2, 2) a mega one, checked where no sprinkle can fall.
PLAY_VIEWS = [
    {
        "size": (1920, 1080), "tile_size": 43, "offset": (358, 108),
        "pixels": [
            ((358, 108), h.WALL, "wall square of tile (0, 0), its corner"),
            ((380, 130), h.WALL, "wall square of tile (0, 0), inside the outline"),
            ((359, 109), h.WALL, "wall square of tile (0, 0), outside the outline"),
            ((400, 150), h.WALL, "wall square of tile (0, 0), its far corner"),
            ((360, 110), h.WALL_HIGHLIGHT, "highlight of tile (0, 0), top-left"),
            ((398, 130), h.WALL_HIGHLIGHT, "highlight of tile (0, 0), right side"),
            ((380, 148), h.WALL_HIGHLIGHT, "highlight of tile (0, 0), bottom side"),
            ((360, 130), h.WALL_HIGHLIGHT, "highlight of tile (0, 0), left side"),
            ((918, 965), h.FLOOR, "floor of blank tile (13, 19)"),
            ((402, 152), h.FLOOR, "floor around the cheesecake of tile (1, 1)"),
            ((422, 172), h.PINK, "icing at the center of the small cheesecake (1, 1)"),
            ((422, 169), h.RED, "cherry of the small cheesecake (1, 1)"),
            ((422, 176), h.YELLOW, "cake of the small cheesecake (1, 1)"),
            ((422, 178), h.ORANGE, "base of the small cheesecake (1, 1), below"),
            ((416, 172), h.ORANGE, "base of the small cheesecake (1, 1), left"),
            ((416, 176), h.BLACK, "shadow of the small cheesecake (1, 1)"),
            ((465, 209), h.RED, "cherry of the mega cheesecake (2, 2)"),
            ((456, 214), h.PINK, "icing of the mega cheesecake (2, 2)"),
            ((456, 219), h.YELLOW, "cake of the mega cheesecake (2, 2)"),
            ((453, 215), h.ORANGE, "base of the mega cheesecake (2, 2), left"),
            ((465, 227), h.ORANGE, "base of the mega cheesecake (2, 2), below"),
            ((454, 222), h.BLACK, "shadow of the mega cheesecake (2, 2)"),
            ((10, 1070), h.BG, "background below the maze"),
            ((10, 10), h.BG, "background left of the maze"),
        ],
    },
    {
        "size": (1280, 1024), "tile_size": 40, "offset": (80, 112),
        "pixels": [
            ((80, 112), h.WALL, "wall square of tile (0, 0), its corner"),
            ((100, 132), h.WALL, "wall square of tile (0, 0), inside the outline"),
            ((119, 151), h.WALL, "wall square of tile (0, 0), its far corner"),
            ((82, 114), h.WALL_HIGHLIGHT, "highlight of tile (0, 0), top-left"),
            ((117, 132), h.WALL_HIGHLIGHT, "highlight of tile (0, 0), right side"),
            ((601, 910), h.FLOOR, "floor of blank tile (13, 19)"),
            ((121, 153), h.FLOOR, "floor around the cheesecake of tile (1, 1)"),
            ((10, 1015), h.BG, "background below the maze"),
        ],
    },
]


def play_view_shows(shot, view):
    """Whether every listed pixel of the play view shows its color.

    Ghosts leave the center as soon as play begins; on a slow machine one
    may pass over a listed pixel when the screenshot is taken, so the test
    takes the first screenshot in which the whole list holds.
    """
    return all(shot.pixel(px, py) == color for (px, py), color, _ in view["pixels"])


def menu_then_maze_then_escape(view):
    width, height = view["size"]
    name = f"{width}x{height}"
    layout = h.Layout(width, height)
    checks.equal((layout.tile_size, layout.offset_x, layout.offset_y),
                 (view["tile_size"], *view["offset"]), f"{name}: layout of the maze")
    with h.game_on_screen(binary, assets, width, height, audio="dummy") as (x, game):
        if not checks.window_shows(game, f"{name}: the window shows"):
            return
        shot = x.screenshot_when(lambda s: menu_matches(s, width, height))
        for px, py in menu_samples(width, height):
            checks.color(shot, px, py, h.stretched_pixel(background, px, py, width, height),
                          f"{name}: menu shows the stretched background", tolerance=2)

        x.key("Return")
        shot = x.screenshot_when(lambda s: play_view_shows(s, view))
        for (px, py), color, what in view["pixels"]:
            checks.color(shot, px, py, color, f"{name}: {what}")

        x.key("Escape")
        checks.equal(game.wait(), 0, f"{name}: Escape quits with status 0")


def missing_picture(omit, expected_name):
    """Starting without a required picture fails with one line on stderr naming it."""
    what = f"without {omit or 'any assets'}"
    with h.Xvfb(640, 480) as x:
        with h.Game(binary, None if omit is None else assets, x, omit=[omit] if omit else [],
                    audio="dummy") as game:
            status = game.wait(h.WINDOW_TIMEOUT)
            checks.check(status not in (None, 0), f"{what}: the game stops with a non-zero status",
                         f"status {status}")
            lines = [line for line in game.stderr().splitlines() if line.strip()]
            checks.equal(len(lines), 1, f"{what}: one line on stderr")
            checks.check(any(expected_name in line for line in lines),
                         f"{what}: the message names {expected_name}", " | ".join(lines))


def audio_device_failure():
    """An audio device that cannot be opened stops the game at start, with one line saying so."""
    with h.Xvfb(640, 480) as x:
        with h.Game(binary, assets, x, audio="no-such-driver") as game:
            status = game.wait(h.WINDOW_TIMEOUT)
            checks.check(status not in (None, 0), "without an audio device the game stops with a non-zero status",
                         f"status {status}")
            lines = [line for line in game.stderr().splitlines() if line.strip()]
            checks.equal(len(lines), 1, "without an audio device: one line on stderr")
            checks.check(any("audio" in line for line in lines), "without an audio device: the message says so",
                         " | ".join(lines))


# The recording starts when the audio device opens, a little before the
# music does; on a busy machine the effects take longer to load in between.
ONSET_WITHIN = 1.0   # seconds of recording in which the music must begin
LISTEN = 1.0         # seconds of recording measured
BLOCK = 0.01         # seconds per block when looking for the onset
ONSET_RMS = 0.01


def music_level(omit, sounds):
    """Checks the recording: music from its first ONSET_WITHIN s on if sounds, else silence throughout.

    The onset is the first BLOCK above ONSET_RMS; the level is measured over
    LISTEN s from there, or from 50 ms in when nothing sounds.
    """
    with h.game_on_screen(binary, assets, 640, 480, omit=omit, audio="disk") as (x, game):
        started = time.monotonic()
        onset, level = None, None
        if h.wait_until(lambda: game.audio_seconds() >= max(ONSET_WITHIN, 0.05 + LISTEN), h.AUDIO_TIMEOUT, 0.1):
            blocks = int(ONSET_WITHIN / BLOCK)
            onset = next((i * BLOCK for i in range(blocks)
                          if h.audio_rms(game.audio_path, i * BLOCK, BLOCK) > ONSET_RMS), None)
            level = game.audio_rms(0.05 if onset is None else onset, LISTEN)
        checks.check(game.running(), f"the game still runs after {time.monotonic() - started:.1f} s of sound")
        if sounds:
            checks.check(onset is not None and level > 0.03, "the music sounds from the first menu frame",
                         f"onset {onset} s into the recording, RMS {level} over {LISTEN} s from there")
        else:
            checks.check(level is not None and onset is None and level < 0.001,
                         f"without {', '.join(omit)} the game is silent", f"onset {onset}, RMS {level}")
        x.key("Escape")
        game.wait()


for view in PLAY_VIEWS:
    menu_then_maze_then_escape(view)

missing_picture("ico.jpg", "ico.jpg")
missing_picture("bg.jpg", "bg.jpg")
missing_picture(None, "ico.jpg")
audio_device_failure()

music_level([], sounds=True)
music_level(["beep.wav"], sounds=False)

checks.done()
