"""The zip's game under Wine in Xvfb, started from its unpacked folder as a
player would: the menu shows, Enter starts play, a held arrow moves her,
the typed phrase shows the victory screen, Escape ends it with status 0,
and the music is not silent. Without its data files it says why in a
message box and on stderr, and ends with status 1 once the box is closed.
The program is a GUI program with its icon and a DPI-aware manifest.

    python3 tests/windows/test_zip.py build-windows/package/plumtide-<version>-windows-x86_64.zip
"""

import os
import shutil
import struct
import sys
import tempfile

import wine
from wine import h
from xserver import stop

WIDTH, HEIGHT = 1280, 720
CHEAT = "we_adore_moth"
CHEAT_LINE = "CHEAT ACTIVATED: Instant Victory!"
WINDOW_TIMEOUT = 90  # Wine's first window in a fresh prefix is slow on a busy machine
HOLD_LEFT = 1.0
DATA_FILES = ("ico.jpg", "bg.jpg", "eat.wav", "power.wav", "ghost.wav", "damage.wav", "win.wav", "beep.wav",
              "background.mp3")


def tile_pixel(layout, tx, ty):
    return (int(layout.offset_x + tx * layout.tile_size), int(layout.offset_y + ty * layout.tile_size))


def start(prefix, x, folder, log_dir, **env):
    out = open(os.path.join(log_dir, "stdout.txt"), "wb")
    err = open(os.path.join(log_dir, "stderr.txt"), "wb")
    process = prefix.popen(["plumtide.exe"], folder, x.display, out, err, **env)
    return process, out, err


def read(log_dir, name):
    with open(os.path.join(log_dir, name), encoding="utf-8", errors="replace") as f:
        return f.read()


def play(checks, prefix, x, folder, work):
    audio = os.path.join(work, "audio.raw")
    process, out, err = start(prefix, x, folder, work, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
    try:
        shown = h.wait_until(lambda: process.poll() is not None or x.windows(process.pid), WINDOW_TIMEOUT)
        if not checks.check(process.poll() is None and shown, "the game's window shows",
                            f"status {process.poll()}; stderr: {read(work, 'stderr.txt').strip()!r}"):
            return
        layout = h.Layout(WIDTH, HEIGHT)
        center = (WIDTH // 2 - 200, HEIGHT // 2 - 60, 400, 150)
        menu = x.screenshot_when(lambda s: s.count(h.YELLOW, *center) > 300)
        checks.check(menu.count(h.YELLOW, *center) > 300, "the menu shows its yellow Start Game",
                     f"{menu.count(h.YELLOW, *center)} yellow pixels around the screen's middle")

        x.key("Return")
        start_tile = tile_pixel(layout, 14.5, 18.5)
        first = x.screenshot_when(lambda s: s.pixel(*layout.origin(0, 0)) == h.WALL
                                  and s.pixel(*start_tile) == h.LILAC)
        if not checks.color(first, *start_tile, h.LILAC, "Enter starts play with her on the start tile"):
            return

        x.hold("Left", HOLD_LEFT)
        left_tile = (*layout.origin(13, 18), layout.tile_size, layout.tile_size)
        moved = x.screenshot_when(lambda s: s.pixel(*start_tile) != h.LILAC and s.count(h.LILAC, *left_tile) > 50)
        checks.check(moved.pixel(*start_tile) != h.LILAC and moved.count(h.LILAC, *left_tile) > 50,
                     "the held Left moves her off the start tile to the west",
                     f"{moved.count(h.LILAC, *left_tile)} LILAC pixels on tile (13, 18)")

        yellow = moved.count(h.YELLOW, 0, 0, WIDTH, HEIGHT)
        x.type(CHEAT)
        won = x.screenshot_when(lambda s: s.count(h.YELLOW, 0, 0, WIDTH, HEIGHT) > yellow + 3000)
        checks.check(won.count(h.YELLOW, 0, 0, WIDTH, HEIGHT) > yellow + 3000,
                     "the typed phrase shows the victory screen's yellow headline",
                     f"{won.count(h.YELLOW, 0, 0, WIDTH, HEIGHT)} yellow pixels, {yellow} in play")
        h.wait_until(lambda: CHEAT_LINE in read(work, "stdout.txt"), h.SHOT_TIMEOUT)
        checks.check(CHEAT_LINE in read(work, "stdout.txt"), "the phrase's line reaches standard output")

        # The music from the menu on: well above the silence of a dead mixer.
        h.wait_until(lambda: os.path.exists(audio) and os.path.getsize(audio) >= 4 * 44100 * 3, h.AUDIO_TIMEOUT)
        rms = h.audio_rms(audio, 0.5, 2.0) if os.path.exists(audio) else 0.0
        checks.check(rms > 0.01, "the music plays (disk audio recording)", f"RMS {rms:.4f} over 0.5 to 2.5 s")

        x.key("Escape")
        h.wait_until(lambda: process.poll() is not None, h.QUIT_TIMEOUT)
        checks.equal(process.poll(), 0, "Escape ends the game with status 0")
    finally:
        stop(process)
        out.close()
        err.close()


def fails_without_data(checks, prefix, x, folder, work):
    """The program and its DLLs alone: the first data file is missing."""
    bare = os.path.join(work, "bare")
    shutil.copytree(folder, bare, ignore=shutil.ignore_patterns(*DATA_FILES))
    process, out, err = start(prefix, x, bare, work, SDL_AUDIODRIVER="dummy")
    try:
        box = h.wait_until(lambda: process.poll() is not None or x.windows(name="Plumtide"), WINDOW_TIMEOUT)
        checks.check(process.poll() is None and box, "a message box shows when a data file is missing",
                     f"status {process.poll()}")
        line = "plumtide: cannot load ico.jpg: No such file or directory"
        checks.check(line in read(work, "stderr.txt"), f"stderr says {line!r}", read(work, "stderr.txt").strip())
        if box:
            x.key("Return")
        h.wait_until(lambda: process.poll() is not None, h.QUIT_TIMEOUT)
        checks.equal(process.poll(), 1, "closing the box ends the game with status 1")
    finally:
        stop(process)
        out.close()
        err.close()


def pe_subsystem(exe):
    """The PE header's subsystem: 2 a GUI program, 3 a console one."""
    blob = open(exe, "rb").read(4096)
    pe = struct.unpack_from("<I", blob, 0x3C)[0]
    return struct.unpack_from("<H", blob, pe + 4 + 20 + 68)[0]


def the_program(checks, folder):
    """What the zip holds, and what its program carries in its resources."""
    names = set(os.listdir(folder))
    wanted = {"plumtide.exe", "SDL2.dll", "SDL2_image.dll", "SDL2_mixer.dll", "SDL2_ttf.dll", "README.txt",
              "licenses", *DATA_FILES}
    checks.check(wanted <= names, "the zip holds the program, its DLLs, the data files, README and licences",
                 f"missing {sorted(wanted - names)}")
    exe = os.path.join(folder, "plumtide.exe")
    checks.equal(pe_subsystem(exe), 2, "plumtide.exe is a GUI program (no console window)")
    blob = open(exe, "rb").read()
    checks.check(b"PerMonitorV2" in blob and b"true/pm" in blob, "its manifest declares it DPI-aware per monitor")
    icon = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "icons",
                             "256x256", "apps", "org.example.plumtide.png"), "rb").read()
    checks.check(icon in blob, "its icon resource holds the 256-pixel icon made from ico.jpg")


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} <plumtide-…-windows-x86_64.zip>")
    why = wine.missing()
    if why:
        print(f"SKIP: {why}")
        sys.exit(77)
    checks = h.Checks()
    work = tempfile.mkdtemp(prefix="plumtide-zip-")
    kept = False
    try:
        folder = wine.unzip(os.path.abspath(sys.argv[1]), os.path.join(work, "unpacked"))
        the_program(checks, folder)
        with wine.Prefix() as prefix, h.Xvfb(WIDTH, HEIGHT) as x:
            play(checks, prefix, x, folder, work)
            fails_without_data(checks, prefix, x, folder, work)
            if checks.failures and x.last_shot is not None:
                x.last_shot.save(os.path.join(work, "last-shot.ppm"))
                kept = True
    finally:
        if kept:
            print(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    checks.done()


main()
