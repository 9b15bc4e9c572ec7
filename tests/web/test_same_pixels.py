"""The same picture in the browser as on Linux: the first play frame at
1280 × 720 of the web edition in a headless browser and of the Linux build
under Xvfb must agree pixel for pixel outside the randomly sprinkled mega
cheesecakes and the sprites (the heroine's tiles and the ghost house): the
walls, the status line's text and every cheesecake's place; and the victory
screen's line with the birthday cake (tests/e2e/same_pixels.py).

    python3 tests/web/test_same_pixels.py <the page's folder> <linux plumtide> <assets> [chromium | firefox]
"""

import os
import sys

import browser

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness as h  # noqa: E402
import same_pixels as same  # noqa: E402


def browser_frame(folder, kind):
    with browser.Page(folder, same.WIDTH, same.HEIGHT, kind=kind) as page:
        page.screenshot_when(lambda s: s.count(h.WHITE, same.WIDTH // 2 - 160, same.HEIGHT // 2 - 45, 320, 130) > 300,
                             timeout=browser.MENU_TIMEOUT)
        # The game's picture alone: the page's own words about the sound,
        # which stay where the browser does not start it, are set aside.
        page.evaluate("document.getElementById('sound').style.visibility = 'hidden'")
        return same.first_play_frame(page), same.victory_frame(page)


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[4:] not in ([], ["chromium"], ["firefox"]):
        sys.exit(f"usage: {sys.argv[0]} <the page's folder> <linux plumtide> <assets> [chromium | firefox]")
    kind = sys.argv[4] if len(sys.argv) == 5 else "chromium"
    why = browser.missing(kind)
    if why:
        print(f"SKIP: {why}")
        sys.exit(77)
    folder, binary, assets = (os.path.abspath(a) for a in sys.argv[1:4])
    checks = h.Checks()
    linux = same.linux_frames(checks, binary, assets)
    if linux is None:
        checks.done()
    web = browser_frame(folder, kind)
    same.compare(checks, linux[0], web[0], kind)
    same.compare_victory(checks, linux[1], web[1], kind)
    checks.done()


main()
