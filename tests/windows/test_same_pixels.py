"""The same picture on Windows as on Linux: the first play frame at
1280 × 720 of the zip's game under Wine and of the Linux build under Xvfb
must agree pixel for pixel outside the randomly sprinkled mega cheesecakes
and the sprites (the heroine's tiles and the ghost house): the walls, the
status line's text and every cheesecake's place; and the victory screen's
line with the birthday cake (tests/e2e/same_pixels.py).

    python3 tests/windows/test_same_pixels.py <windows zip> <linux plumtide> <assets>
"""

import os
import shutil
import sys
import tempfile

import wine
from wine import h
from xserver import stop

import same_pixels as same

WINDOW_TIMEOUT = 90


def windows_frame(checks, archive, work):
    folder = wine.unzip(archive, os.path.join(work, "unpacked"))
    with wine.Prefix() as prefix, h.Xvfb(same.WIDTH, same.HEIGHT) as x:
        process = prefix.popen(["plumtide.exe"], folder, x.display, SDL_AUDIODRIVER="dummy")
        try:
            shown = h.wait_until(lambda: process.poll() is not None or x.windows(process.pid), WINDOW_TIMEOUT)
            if not checks.check(process.poll() is None and shown, "the Windows build's window shows under Wine"):
                return None
            # The window shows before it takes the keyboard: the menu first.
            x.screenshot_when(lambda s: s.count(h.YELLOW, same.WIDTH // 2 - 200, same.HEIGHT // 2 - 60, 400, 150) > 300)
            play = same.first_play_frame(x)
            victory = same.victory_frame(x)
            x.key("Escape")
            h.wait_until(lambda: process.poll() is not None, h.QUIT_TIMEOUT)
            return play, victory
        finally:
            stop(process)


def main():
    if len(sys.argv) != 4:
        sys.exit(f"usage: {sys.argv[0]} <windows zip> <linux plumtide> <assets>")
    why = wine.missing()
    if why:
        print(f"SKIP: {why}")
        sys.exit(77)
    archive, binary, assets = (os.path.abspath(a) for a in sys.argv[1:])
    checks = h.Checks()
    work = tempfile.mkdtemp(prefix="plumtide-pixels-")
    try:
        linux = same.linux_frames(checks, binary, assets)
        windows = windows_frame(checks, archive, work)
        if linux is None or windows is None:
            checks.done()
        same.compare(checks, linux[0], windows[0], "Windows")
        same.compare_victory(checks, linux[1], windows[1], "Windows")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    checks.done()


main()
