"""The game's sound through a real sound server, SDL left to pick its own audio
driver: the music plays on the menu, the eat effect sounds when she eats, and
with the server stopped the game stops at start with status 1 and one line
that says what is missing, instead of waiting for it."""

import sys
import time

import harness as h
from soundserver import PulseAudio, tone_levels
from wayland import ThrowawayUser

binary, assets = h.arguments()
checks = h.Checks()

missing = PulseAudio.missing()
if missing:
    print(f"SKIP the sound server tests: {missing}", flush=True)
    sys.exit(77)

WIDTH, HEIGHT = 1280, 1024
LAYOUT = h.Layout(WIDTH, HEIGHT)
MENU_SPAN = (0.5, 2.0)  # seconds after the window shows, on the menu
MUSIC_MIN_RMS = 1000    # 16-bit steps; the music's own is about 4000, silence 0
EAT_PITCH = 1320        # eat.wav is a square wave at 1320 Hz; the music's notes stay below 700 Hz
EAT_MIN = 1500          # its amplitude at that pitch is about 8000
EAT_OVER_MUSIC = 4      # times the loudest that pitch gets in the music alone
PLAY_SPAN = 3.0         # seconds recorded from Return on, while she walks and eats
FAIL_WITHIN = 5.0       # seconds for the game to give up on a missing server
NO_AUDIO_LINE = ("plumtide: cannot open an audio device (no sound server or sound card found); "
                 "set SDL_AUDIODRIVER=dummy to play without sound")


def in_play(shot):
    return shot.pixel(*LAYOUT.origin(0, 0)) == h.WALL and shot.pixel(*LAYOUT.center(14, 18)) == h.LILAC


def plays_through(pulse, x, user):
    with pulse.record() as recording, \
            h.Game(binary, assets, x, audio=None, user=user, env=pulse.env) as game:
        if not checks.window_shows(game, "window shows with SDL's own choice of audio driver"):
            return
        shown = recording.seconds()
        first, length = shown + MENU_SPAN[0], MENU_SPAN[1] - MENU_SPAN[0]
        if not checks.check(recording.wait_for(first + length), "the sink's monitor records",
                            f"{recording.seconds():.1f} s recorded"):
            return
        music = recording.rms(first, length)
        checks.check(music >= MUSIC_MIN_RMS, "the music plays on the menu",
                     f"RMS {music:.0f} over {length} s, want at least {MUSIC_MIN_RMS}")
        music_pitch = max(tone_levels(recording.samples(first, length), EAT_PITCH))

        x.key("Return")
        started = recording.seconds()
        checks.check(in_play(x.screenshot_when(in_play)), "Return starts play")
        # Left eats the cheesecake of (13, 18), then Up those above it.
        x.hold("Left", 0.8)
        x.hold("Up", 0.6)
        recording.wait_for(started + PLAY_SPAN)
        eating = max(tone_levels(recording.samples(started, PLAY_SPAN), EAT_PITCH))
        checks.check(eating >= EAT_MIN and eating >= EAT_OVER_MUSIC * music_pitch,
                     "the eat effect sounds when she eats",
                     f"{EAT_PITCH} Hz at {eating:.0f} in play, {music_pitch:.0f} in the music alone")
        x.key("Escape")
        checks.equal(game.wait(), 0, "Escape quits with status 0")


def fails_without(pulse, x, user):
    pulse.stop()
    with h.Game(binary, assets, x, audio=None, user=user, env=pulse.env) as game:
        began = time.monotonic()
        status = game.wait(h.QUIT_TIMEOUT)
        took = time.monotonic() - began
        lines = game.stderr().strip().splitlines()
        checks.check(status == 1 and took <= FAIL_WITHIN,
                     "with the server stopped the game stops at start with status 1",
                     f"status {status} after {took:.1f} s, want 1 within {FAIL_WITHIN} s")
        # The sound card library's own lines ("ALSA lib ...") are not shown.
        checks.equal(lines, [NO_AUDIO_LINE], "and says in one line what is missing and how to play anyway")

with ThrowawayUser() as user:
    try:
        pulse = PulseAudio(user).__enter__()
    except RuntimeError as e:
        print(f"SKIP the sound server tests: {e}", flush=True)
        sys.exit(77)
    try:
        with h.Xvfb(WIDTH, HEIGHT) as x:
            plays_through(pulse, x, user)
            fails_without(pulse, x, user)
    finally:
        pulse.__exit__()
checks.done()
