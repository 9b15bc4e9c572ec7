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
        status, output = prefix.run([setup, "/S"], x.display, timeout=INSTALL_TIMEOUT)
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
        gone = h.wait_until(lambda: not os.path.exists(folder) and not os.path.exists(link), INSTALL_TIMEOUT, 0.2)
        left = sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, fs in os.walk(folder) for f in fs)
        checks.check(gone, "the uninstaller removes the folder, every file in it and the shortcut",
                     f"left: {left[:10]}; shortcut {'left' if os.path.exists(link) else 'gone'}")
        time.sleep(0.5)
        status, _ = prefix.run(["reg", "query", UNINSTALL_KEY])
        checks.check(status != 0, "the uninstall entry is gone")
    checks.done()


main()
