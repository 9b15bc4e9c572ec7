"""Data files that are not what they should be: the game must neither hang nor
balloon. A picture that cannot be loaded ends the game within five seconds
with one line naming it; a picture that can be loaded, however large its
icon or whatever its name, shows the menu; a sound that cannot be loaded
leaves the whole game silent, without a word. Every case also keeps the
game's peak memory under 200 MB and ends it without a signal.

The cases run a few at a time, each with its own X server.
"""

import concurrent.futures
import os
import shutil
import struct
import subprocess
import time

import harness as h

binary, assets = h.arguments()
checks = h.Checks()
background = h.load_picture(os.path.join(assets, "bg.jpg"))

WIDTH, HEIGHT = 640, 480
OUTCOME_WITHIN = 5.0       # seconds from start to the outcome
PEAK_LIMIT_KB = 200 * 1024
LISTEN = 1.0               # seconds of recording that must be silent
SILENT_RMS = 0.001
PARALLEL = max(1, min(4, os.cpu_count() or 1))  # cases at a time, each with its own X server
# A user without rights to what root may read anyway.
UNPRIVILEGED = "nobody"
PNG_COLOR = (40, 160, 90)
GRAY = (128, 128, 128)


def solid_gray_jpeg(width, height):
    """A baseline grayscale JPEG of mid gray, any size up to 65535 a side, small on disk.

    Every 8 × 8 block is coded as a DC difference of 0 and an end of block,
    each a one-bit code. ImageMagick refuses sides over 16,000 pixels here,
    so the file is written directly.
    """
    def segment(marker, body):
        return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body

    quant = segment(0xDB, bytes([0]) + bytes([1] * 64))
    frame = segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + bytes([1, 0x11, 0]))
    dc = segment(0xC4, bytes([0x00, 1] + [0] * 15 + [0]))
    ac = segment(0xC4, bytes([0x10, 1] + [0] * 15 + [0]))
    scan = segment(0xDA, bytes([1, 1, 0x00, 0, 63, 0]))
    bits = 2 * ((width + 7) // 8) * ((height + 7) // 8)
    data = bytearray((bits + 7) // 8)
    if bits % 8:
        data[-1] = (1 << (8 - bits % 8)) - 1  # padded with ones
    return b"\xFF\xD8" + quant + frame + dc + ac + scan + bytes(data) + b"\xFF\xD9"


def wav(rate, frames):
    """A mono 16-bit PCM WAV of silence at that sample rate."""
    data = bytes(2 * frames)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt
            + b"data" + struct.pack("<I", len(data)) + data)


# How each hostile file is made in place of the real one, in the game's directory.
def fifo(path):
    os.mkfifo(path)


def folder(path):
    os.mkdir(path)


def dev_zero(path):
    os.symlink("/dev/zero", path)


def unreadable(path):
    shutil.copy(os.path.join(assets, os.path.basename(path)), path)
    os.chmod(path, 0)


def writes(data):
    def make(path):
        with open(path, "wb") as f:
            f.write(data)
    return make


def png(path):
    subprocess.run([h.CONVERT, "-size", "64x48", "xc:rgb({},{},{})".format(*PNG_COLOR), "png:" + path], check=True)


def copy_of(name):
    def make(path):
        shutil.copy(os.path.join(assets, name), path)
    return make


# (file, what, how it is made, outcome): "fails" ends with one line naming
# the file; "menu" shows the menu over this background color (None: the
# shipped background); "silent" runs without a sound.
CASES = []
for picture in ("ico.jpg", "bg.jpg"):
    CASES += [
        (picture, "a FIFO", fifo, "fails"),
        (picture, "a folder", folder, "fails"),
        (picture, "a link to /dev/zero", dev_zero, "fails"),
        (picture, "without read permission", unreadable, "fails"),
        (picture, "of 2048 x 2048 pixels", writes(solid_gray_jpeg(2048, 2048)), "menu"),
        (picture, "of 20000 x 20000 pixels", writes(solid_gray_jpeg(20000, 20000)), "fails"),
        (picture, "a PNG", png, "menu"),
    ]
for sound, impostor in (("eat.wav", ("a WAV at 1 Hz", writes(wav(1, 500000)))),
                        ("background.mp3", ("a WAV", copy_of("eat.wav")))):
    CASES += [
        (sound, "a FIFO", fifo, "silent"),
        (sound, "a folder", folder, "silent"),
        (sound, "a link to /dev/zero", dev_zero, "silent"),
        (sound, "without read permission", unreadable, "silent"),
        (sound, *impostor, "silent"),
    ]


def menu_color(file, make):
    """The color the menu's background shows in this case, or None for the shipped picture."""
    if file != "bg.jpg":
        return None
    return PNG_COLOR if make is png else GRAY


SAMPLES = [(0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1), (10, HEIGHT // 2),
           (WIDTH - 10, HEIGHT // 2)]


def menu_shows(shot, color):
    for x, y in SAMPLES:
        want = color if color is not None else h.stretched_pixel(background, x, y, WIDTH, HEIGHT)
        if any(abs(a - b) > 2 for a, b in zip(shot.pixel(x, y), want)):
            return False
    return True


class CaseFailed(Exception):
    """Raised inside the game's block so that its directory is kept."""




def run_case(case):
    """Runs one case; returns its checks as (ok, what, detail)."""
    file, what, make, outcome = case
    name = f"{file} {what}"
    found = []

    def check(ok, text, detail=""):
        found.append((bool(ok), f"{name}: {text}", detail))
        return ok

    def prepare(directory):
        path = os.path.join(directory, file)
        os.remove(path)
        make(path)

    user = UNPRIVILEGED if make is unreadable else None
    audio = "disk" if outcome == "silent" else "dummy"
    try:
        with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, audio=audio, prepare=prepare, run_as=user) as game:
            if outcome == "fails":
                status = game.wait(OUTCOME_WITHIN)
                check(status is not None and status > 0, f"stops with a non-zero status within {OUTCOME_WITHIN} s",
                      f"status {status} after {game._since():.1f} s")
                if status is None:
                    game.wait()
                lines = [line for line in game.stderr().splitlines() if line.strip()]
                check(len(lines) == 1 and file in lines[0], "one line on stderr, naming the file",
                      " | ".join(lines))
            else:
                shown = game.wait_for_window(timeout=OUTCOME_WITHIN)
                check(shown, f"the window shows within {OUTCOME_WITHIN} s", game.window_note)
                if shown and outcome == "menu":
                    color = menu_color(file, make)
                    left = max(0.5, OUTCOME_WITHIN - game._since())
                    shot = x.screenshot_when(lambda s: menu_shows(s, color), timeout=left)
                    check(menu_shows(shot, color), f"the menu shows within {OUTCOME_WITHIN} s",
                          f"after {game._since():.1f} s, corner {shot.pixel(0, 0)}")
                if shown and outcome == "silent":
                    level = game.audio_rms(0.05, LISTEN)
                    check(level is not None and level < SILENT_RMS, "the game is silent",
                          f"RMS {level} over {LISTEN} s")
                    check(game.running(), "the game still runs")
                    said = [line for line in game.stderr().splitlines() if line.startswith("plumtide")]
                    check(not said, "no message", " | ".join(said))
                if game.running():
                    x.key("Escape")
                status = game.wait()
                check(status == 0, "Escape quits with status 0", f"status {status}")
            check(game.peak_kb is not None and game.peak_kb < PEAK_LIMIT_KB, "peak memory under 200 MB",
                  f"{(game.peak_kb or 0) / 1024:.0f} MB")
            check(game.process.returncode is not None and game.process.returncode >= 0, "no signal ended it",
                  f"status {game.process.returncode}")
            if not all(ok for ok, _, _ in found):
                raise CaseFailed
    except CaseFailed:
        pass
    except Exception as e:  # a broken case must not hide the others
        found.append((False, f"{name}: ran to the end", repr(e)))
    return found


started = time.monotonic()
with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
    outcomes = list(pool.map(run_case, CASES))
for found in outcomes:
    for ok, what, detail in found:
        checks.check(ok, what, detail)
print(f"{len(CASES)} cases in {time.monotonic() - started:.0f} s", flush=True)
checks.done()
