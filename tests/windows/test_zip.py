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
import subprocess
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
# The version of the newest entry of the Debian changelog, as every package has it.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "debian",
                       "changelog")) as changelog:
    VERSION = changelog.readline().split("(", 1)[1].split(")", 1)[0]
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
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


def window_icons(x, window):
    """The icons Wine hands the window manager for the window: {size: the
    alpha of its top-left pixel}, read from _NET_WM_ICON."""
    out = subprocess.run(["xprop", "-id", str(window), "-notype", "-format", "_NET_WM_ICON", "32c", "_NET_WM_ICON"],
                         env=x.env, capture_output=True, text=True).stdout
    values = [int(v, 0) for v in out.split("=", 1)[-1].replace(",", " ").split() if v[:1].isdigit()]
    icons = {}
    while len(values) >= 2:
        w, hgt = values[0], values[1]
        pixels = values[2:2 + w * hgt]
        if w == hgt and pixels:
            icons[w] = pixels[0] >> 24
        values = values[2 + w * hgt:]
    return icons


def play(checks, prefix, x, folder, work):
    audio = os.path.join(work, "audio.raw")
    process, out, err = start(prefix, x, folder, work, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
    try:
        shown = h.wait_until(lambda: process.poll() is not None or x.windows(process.pid), WINDOW_TIMEOUT)
        if not checks.check(process.poll() is None and shown, "the game's window shows",
                            f"status {process.poll()}; stderr: {read(work, 'stderr.txt').strip()!r}"):
            return
        icons = window_icons(x, x.windows(process.pid)[0])
        checks.check(16 in icons and 32 in icons and icons[16] == 0 and icons[32] == 0,
                     "the window's icon is the program's, at 16 and 32 pixels with see-through corners",
                     f"sizes and the alpha of their corners: {icons}")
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
        # Where the game looked, in Windows' terms, and what to do.
        line = (f"plumtide: cannot load ico.jpg: not found in {wine.windows_path(bare)}; the game reads its files from "
                "the folder it starts in, so keep them together there, or install the game again")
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


def corner_alpha(png):
    """The alpha of a picture's top-left pixel, 0 to 1, by ImageMagick."""
    out = subprocess.run([h.CONVERT, png, "-format", "%[fx:p{0,0}.a]", "info:"], capture_output=True, text=True)
    return float(out.stdout.strip() or 1)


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
    # Every size Windows shows, each with an alpha channel that leaves the
    # corners see-through.
    icons = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "windows", "icons")
    missing, opaque = [], []
    for size in ICON_SIZES:
        png = open(os.path.join(icons, f"{size}.png"), "rb").read()
        if png not in blob:
            missing.append(size)
        corner = corner_alpha(os.path.join(icons, f"{size}.png"))
        if png[25] != 6 or corner != 0:
            opaque.append(size)
    checks.check(not missing, f"its icon resource holds the icon at {', '.join(map(str, ICON_SIZES))} pixels",
                 f"missing {missing}")
    checks.check(not opaque, "each with alpha, its corners see-through", f"opaque at {opaque}")
    # Licences open with a double-click in Notepad: .txt, Windows' line ends.
    licences = [os.path.join(top, name) for top, _, names in os.walk(os.path.join(folder, "licenses"))
                for name in names]
    odd = [os.path.relpath(path, folder) for path in licences
           if not path.lower().endswith(".txt") or b"\n" in open(path, "rb").read().replace(b"\r\n", b"")]
    checks.check(len(licences) >= 6 and not odd, f"its {len(licences)} licences are .txt files with CRLF line ends",
                 f"not so: {odd}")


def properties(checks, prefix, x, folder, work):
    """What Windows' own version query (GetFileVersionInfoW, as Explorer's
    Properties > Details) reads from the program and its DLLs."""
    query = os.path.join(work, "version_query.exe")
    subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-municode", "-O2", "-o", query,
                    os.path.join(os.path.dirname(os.path.abspath(__file__)), "version_query.c"), "-lversion"],
                   check=True)
    binaries = ["plumtide.exe", "SDL2.dll", "SDL2_image.dll", "SDL2_mixer.dll", "SDL2_ttf.dll"]
    # On the display: Wine's services start with the prefix's first program
    # and keep its display for the games after it.
    status, output = prefix.run([query, *(wine.windows_path(os.path.join(folder, b)) for b in binaries)], x.display)
    fields = {}
    for line in output.splitlines():
        parts = line.rsplit(": ", 2)
        if len(parts) == 3:
            fields[(parts[0].replace("\\", "/").rsplit("/", 1)[-1], parts[1])] = parts[2]
    checks.equal((fields.get(("plumtide.exe", "ProductName")), fields.get(("plumtide.exe", "FileVersion"))),
                 ("Plumtide - Maze Edition", VERSION), "plumtide.exe's properties name the game and its version")
    sdl = {b: fields.get((b, "ProductName")) for b in binaries[1:]}
    checks.equal(sdl, {b: "Simple DirectMedia Layer" for b in binaries[1:]}, "each DLL's properties name SDL")
    checks.check("WinThreads" not in output, "no binary names the threads library linked into it",
                 output.strip().replace("\n", " | ")[:400])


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
            properties(checks, prefix, x, folder, work)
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
