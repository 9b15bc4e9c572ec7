"""The NSIS installer under Wine: installed silently into Program Files
with a Start-menu shortcut whose working directory is the game's folder and
whose icon is the game's; the game started through that shortcut shows its
menu and ends with Escape; the silent uninstaller removes every file, the
folder, the shortcut and the uninstall entry.

    python3 tests/windows/test_installer.py build-windows/package/plumtide-<version>-setup.exe
"""

import os
import struct
import sys
import time

import wine
from wine import h

WIDTH, HEIGHT = 1280, 720
WINDOW_TIMEOUT = 90
INSTALL_TIMEOUT = 120
FOLDER = "C:\\Program Files\\Plumtide"
SHORTCUT = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Plumtide.lnk"
DESKTOP_SHORTCUT = "C:\\users\\Public\\Desktop\\Plumtide.lnk"
SIDE_PICTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "windows",
                            "installer-side.bmp")
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Plumtide"
DATA_FILES = ("ico.jpg", "bg.jpg", "eat.wav", "power.wav", "ghost.wav", "damage.wav", "win.wav", "beep.wav",
              "background.mp3")


def shortcut_strings(path):
    """The working directory and icon location a .lnk names (the shell link format's string data)."""
    blob = open(path, "rb").read()
    flags = struct.unpack_from("<I", blob, 20)[0]
    at = 76
    if flags & 0x1:  # a target ID list
        at += 2 + struct.unpack_from("<H", blob, at)[0]
    if flags & 0x2:  # link info
        at += struct.unpack_from("<I", blob, at)[0]
    unicode = bool(flags & 0x80)
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative path"), (0x10, "working dir"), (0x20, "arguments"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", blob, at)[0]
            size = count * (2 if unicode else 1)
            raw = blob[at + 2:at + 2 + size]
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            at += 2 + size
    return strings


def unix(prefix, windows_path):
    return prefix.drive_c(*windows_path[3:].split("\\"))


def welcome_page(checks, prefix, x, setup):
    """The installer's first page, not silent: the game's own picture beside
    it, not NSIS's stock one; then cancelled."""
    process = prefix.popen([setup], os.path.dirname(setup), x.display)
    try:
        # The picture's lilac face, which NSIS's own pictures do not have;
        # the page may show the picture scaled, which leaves its middle as it is.
        face = h.load_picture(SIDE_PICTURE).count(h.LILAC, 0, 0, 164, 314)
        shot = x.screenshot_when(lambda s: s.count(h.LILAC, 0, 0, WIDTH, HEIGHT) > face // 2, WINDOW_TIMEOUT)
        checks.check(shot.count(h.LILAC, 0, 0, WIDTH, HEIGHT) > face // 2,
                     "the installer's welcome page shows the game's picture",
                     f"{shot.count(h.LILAC, 0, 0, WIDTH, HEIGHT)} lilac pixels on the screen, the picture has {face}")
        x.key("Escape")
        x.key("Return")  # "Are you sure you want to quit?"
        h.wait_until(lambda: process.poll() is not None, INSTALL_TIMEOUT)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} <plumtide-…-setup.exe>")
    why = wine.missing()
    if why:
        print(f"SKIP: {why}")
        sys.exit(77)
    setup = os.path.abspath(sys.argv[1])
    checks = h.Checks()
    with wine.Prefix() as prefix, h.Xvfb(WIDTH, HEIGHT) as x:
        welcome_page(checks, prefix, x, setup)
        status, output = prefix.run([setup, "/S", "/DESKTOPSHORTCUT"], x.display, timeout=INSTALL_TIMEOUT)
        checks.equal(status, 0, "the installer ends with status 0 when silent")
        folder = unix(prefix, FOLDER)
        wanted = ["plumtide.exe", "SDL2.dll", "SDL2_image.dll", "SDL2_mixer.dll", "SDL2_ttf.dll", "README.txt",
                  "uninstall.exe", *DATA_FILES]
        absent = [f for f in wanted if not os.path.isfile(os.path.join(folder, f))]
        checks.check(not absent, f"the game, its DLLs and its data files are in {FOLDER}", f"missing: {absent}")
        checks.check(os.path.isdir(os.path.join(folder, "licenses", "SDL2")), "the libraries' licences are there")
        link = unix(prefix, SHORTCUT)
        if not checks.check(os.path.isfile(link), "the Start-menu shortcut is there", SHORTCUT):
            checks.done()
        strings = shortcut_strings(link)
        checks.equal(strings.get("working dir"), FOLDER, "the shortcut starts the game in its folder")
        checks.check(strings.get("icon", "").lower() == (FOLDER + "\\plumtide.exe").lower(),
                     "the shortcut's icon is the game's", repr(strings.get("icon")))
        status, output = prefix.run(["reg", "query", UNINSTALL_KEY, "/v", "QuietUninstallString"])
        checks.check(status == 0 and "uninstall.exe" in output, "the uninstall entry is registered", output.strip())
        status, output = prefix.run(["reg", "query", UNINSTALL_KEY, "/v", "EstimatedSize"])
        size_kb = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(folder) for f in fs) / 1024
        shown = [int(w, 16) for w in output.split() if w.startswith("0x")]
        checks.check(status == 0 and shown and abs(shown[0] - size_kb) <= size_kb / 10 + 4,
                     "the uninstall entry gives the installed size, as Apps & features shows it",
                     f"EstimatedSize {shown[0] if shown else None} KB, the folder {size_kb:.0f} KB")
        desktop = unix(prefix, DESKTOP_SHORTCUT)
        checks.check(os.path.isfile(desktop) and shortcut_strings(desktop).get("working dir") == FOLDER,
                     "/DESKTOPSHORTCUT puts a shortcut on the desktop that starts the game in its folder",
                     DESKTOP_SHORTCUT)

        # Through the shortcut, as the Start menu does: the game finds its
        # files only if the shortcut's folder is its working directory.
        # start returns once the game runs, so the game is followed by its
        # window.
        status, output = prefix.run(["start", SHORTCUT], x.display, SDL_AUDIODRIVER="dummy")
        checks.equal(status, 0, "the shortcut starts")
        shown = h.wait_until(lambda: x.windows(name="Plumtide"), WINDOW_TIMEOUT)
        if checks.check(shown, "the game started from the shortcut shows its window", output.strip()):
            center = (WIDTH // 2 - 200, HEIGHT // 2 - 60, 400, 150)
            menu = x.screenshot_when(lambda s: s.count(h.YELLOW, *center) > 300)
            checks.check(menu.count(h.YELLOW, *center) > 300, "its menu shows: it found its data files")
            x.key("Escape")
            closed = h.wait_until(lambda: not x.windows(name="Plumtide", visible=False), h.QUIT_TIMEOUT)
            checks.check(closed, "Escape ends it")
            # Wine lets go of the program's files a moment after its window.
            time.sleep(1)

        # The uninstaller copies itself elsewhere and returns at once; the
        # copy removes the files.
        status, output = prefix.run([FOLDER + "\\uninstall.exe", "/S"], x.display, timeout=INSTALL_TIMEOUT)
        checks.equal(status, 0, "the uninstaller ends with status 0 when silent")
        gone = h.wait_until(lambda: not any(os.path.exists(p) for p in (folder, link, desktop)), INSTALL_TIMEOUT, 0.2)
        left = sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, fs in os.walk(folder) for f in fs)
        checks.check(gone, "the uninstaller removes the folder, every file in it and both shortcuts",
                     f"left: {left[:10]}; shortcuts {[os.path.exists(p) for p in (link, desktop)]}")
        time.sleep(0.5)
        status, _ = prefix.run(["reg", "query", UNINSTALL_KEY])
        checks.check(status != 0, "the uninstall entry is gone")
    checks.done()


main()
