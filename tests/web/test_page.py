"""The web edition played in headless Chromium as a player would: the page
loads and shows the menu, Enter starts play, a held arrow moves her, the
sound plays once a key has been pressed, a resize of the page re-fits the
game, the typed phrase shows the victory screen and its console line, and
Escape ends the game with the page's words, the sound and the loop
stopped, and no page error; on a HiDPI screen the canvas has the device's
pixels; in a browser without Web Audio the page says why the game cannot
start.

    python3 tests/web/test_page.py <the page's folder> [chromium | firefox]

In Firefox headless the sound does not start on this machine (its audio
context stays suspended after the keys: it has no sound server to play
to), so the checks of what plays are Chromium's; the rest hold in both.
"""

import os
import sys
import time

import browser
from browser import pictures as h

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Checks  # noqa: E402

CHEAT = "we_adore_moth"
CHEAT_LINE = "CHEAT ACTIVATED: Instant Victory!"
HOLD_LEFT = 1.0  # seconds: she reaches the wall west of her start in 0.2 s
# Row 18 west of the start: the tiles with a wall on their left, where Left
# held leaves her standing (13 unless a long frame carried her past (12, 18)).
STOPS = (13, 9, 5, 1)
# The page's own record of what reached the canvas and the speakers: when
# the first frame went up, how many parts were put, and the level of what
# SDL's Web Audio callback handed the browser.
WATCH = """
window.__shown = {first: null, parts: 0};
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  if (window.__shown.first === null) window.__shown.first = performance.now();
  window.__shown.parts++;
  return put.apply(this, args);
};
window.__sound = {calls: 0, squares: 0, samples: 0};
const makeProcessor = AudioContext.prototype.createScriptProcessor;
AudioContext.prototype.createScriptProcessor = function (...args) {
  const node = makeProcessor.apply(this, args);
  let handler = null;
  Object.defineProperty(node, "onaudioprocess", {
    get: () => handler,
    set: (f) => {
      // SDL's own handler first, then the measure of what it wrote.
      handler = f;
      node.addEventListener("audioprocess", f);
      node.addEventListener("audioprocess", (e) => {
        const data = e.outputBuffer.getChannelData(0);
        let sum = 0;
        for (let i = 0; i < data.length; ++i) sum += data[i] * data[i];
        window.__sound.calls++;
        window.__sound.squares += sum;
        window.__sound.samples += data.length;
      });
    },
  });
  return node;
};
"""
# A browser without Web Audio, as some locked-down ones are.
NO_WEB_AUDIO = "delete window.AudioContext; delete window.webkitAudioContext;"


def menu_shows(shot):
    """The menu: "Start Game" and "Quit" in white below the screen's middle."""
    return shot.count(h.WHITE, shot.width // 2 - 160, shot.height // 2 - 45, 320, 130) > 300


def start_pixel(layout):
    return int(layout.offset_x + 14.5 * layout.tile_size), int(layout.offset_y + 18.5 * layout.tile_size)


def play_shows(layout):
    """The first frame of play: tile (0, 0) a wall, she on her start tile."""
    return lambda s: s.pixel(*layout.origin(0, 0)) == h.WALL and s.pixel(*start_pixel(layout)) == h.LILAC


def tile_count(shot, layout, color, tx, ty):
    return shot.count(color, *layout.origin(tx, ty), layout.tile_size, layout.tile_size)


def sound_level(page):
    s = page.evaluate("window.__sound")
    return s["calls"], (s["squares"] / s["samples"]) ** 0.5 if s["samples"] else 0.0


def play_through(checks, folder, kind):
    with browser.Page(folder, 1280, 720, before=WATCH, kind=kind) as page:
        layout = page.layout
        shot = page.screenshot_when(menu_shows, timeout=browser.MENU_TIMEOUT)
        checks.check(menu_shows(shot), "the menu shows", f"{shot.width}x{shot.height}")
        first = page.evaluate("window.__shown.first")
        print(f"(navigation to the menu's first frame: {first:.0f} ms)" if first else "(no frame yet)")
        checks.equal(page.evaluate("[Module.canvas.width, Module.canvas.height]"), [1280, 720],
                     "the canvas has the page's size in pixels")
        checks.check(page.evaluate("document.getElementById('loading').hidden"), "the loading words are gone")

        page.key("Return")
        shot = page.screenshot_when(play_shows(layout))
        checks.check(play_shows(layout)(shot), "Enter starts play: the maze and her on her start tile")
        if kind == "chromium":
            calls, rms = sound_level(page)
            later_calls, later_rms = calls, rms
            if page.wait_for("window.__sound.calls > %d + 20" % calls, 20):
                later_calls, later_rms = sound_level(page)
            checks.check(later_calls > calls and later_rms > 0.01,
                         "after a key the music plays: SDL's audio callback fills the browser's buffers",
                         f"{later_calls} callbacks, RMS {later_rms:.3f}")
            checks.check(page.wait_for("document.getElementById('sound').hidden", 5),
                         "and the page's words about the sound are gone")
        else:
            state = page.evaluate("Module.SDL2.audioContext.state")
            print(f"({kind}: the audio context is {state} after the key)")

        page.keydown("Left")
        try:
            moved = page.screenshot_when(lambda s: s.pixel(*start_pixel(layout)) != h.LILAC)
            time.sleep(HOLD_LEFT)
        finally:
            page.keyup("Left")
        shot = page.screenshot()
        # Against the wall of (13, 18), or of a tile further west should a
        # long frame have carried her past (12, 18), as on the desktop.
        stands = [tx for tx in STOPS if tile_count(shot, layout, h.LILAC, tx, 18) > 20]
        checks.check(moved.pixel(*start_pixel(layout)) != h.LILAC and len(stands) == 1,
                     "a held Left takes her west to a wall of row 18",
                     f"she stands in tiles {stands} of {STOPS}; {tile_count(shot, layout, h.LILAC, 14, 18)} "
                     "lilac pixels left in her start tile")

        page.resize(960, 600)
        small = page.layout
        shot = page.screenshot_when(lambda s: s.width == 960 and s.pixel(*small.origin(0, 0)) == h.WALL)
        checks.equal(page.evaluate("[Module.canvas.width, Module.canvas.height]"), [960, 600],
                     "a smaller page: the canvas follows it")
        checks.check(shot.width == 960 and shot.pixel(*small.origin(0, 0)) == h.WALL
                     and shot.pixel(*small.origin(27, 20)) == h.WALL
                     and shot.pixel(small.offset_x - 1, small.offset_y) == h.BG,
                     "the game is fitted to the new size: the maze's corners where its layout puts them",
                     f"tile size {small.tile_size}, maze at ({small.offset_x}, {small.offset_y})")

        page.type(CHEAT)
        top = 600 // 3  # the greeting's line
        shot = page.screenshot_when(lambda s: s.count(h.YELLOW, 0, top - 60, s.width, 120) > 400)
        checks.check(shot.count(h.YELLOW, 0, top - 60, shot.width, 120) > 400,
                     "the phrase shows the victory screen's greeting")
        lines = [line for line in page.console() if line == CHEAT_LINE]
        checks.equal(len(lines), 1, f"the console shows {CHEAT_LINE!r} once")

        parts = page.evaluate("window.__shown.parts")
        page.key("Escape")
        ended = page.wait_for("!document.getElementById('ended').hidden", 20)
        words = page.evaluate("document.getElementById('ended-words').textContent")
        checks.check(ended and "The game has ended" in words, "Escape ends the game, and the page says so",
                     repr(words))
        checks.check(page.evaluate("!(Module.SDL2 && Module.SDL2.audioContext)"),
                     "the sound stopped with it: the audio context is closed")
        stopped = page.evaluate("window.__shown.parts")
        time.sleep(0.5)
        checks.check(page.evaluate("window.__shown.parts") == stopped and stopped >= parts,
                     "the loop stopped: nothing more reaches the canvas")
        checks.equal(page.errors(), [], "no page error from start to end")
        checks.equal(page.console_errors(), [], "and no error on the console")

        button = page.evaluate("(() => { const r = document.getElementById('again').getBoundingClientRect();"
                               " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        page.click(*button, navigates=True)
        shot = page.screenshot_when(menu_shows, timeout=browser.MENU_TIMEOUT)
        checks.check(menu_shows(shot) and page.evaluate("document.getElementById('ended').hidden"),
                     "the page's \"Play again\" starts the game anew at its menu")


def escape_first(checks, folder, kind):
    """Before any key the browser keeps the sound off, and the page says so;
    Escape as the very first key ends the game cleanly all the same."""
    with browser.Page(folder, 800, 600, before=WATCH, kind=kind) as page:
        page.screenshot_when(menu_shows, timeout=browser.MENU_TIMEOUT)
        state = page.evaluate("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state")
        calls, _ = sound_level(page)
        checks.check(state == "suspended" and calls == 0, "before a key or a click the page is silent",
                     f"audio context {state}, {calls} callbacks")
        checks.check(not page.evaluate("document.getElementById('sound').hidden"),
                     "and the page says the sound starts with the first key or click")
        page.key("Escape")
        ended = page.wait_for("!document.getElementById('ended').hidden", 20)
        time.sleep(0.3)  # for a refused start of the sound to reach the page
        checks.check(ended, "Escape as the first key ends the game")
        checks.equal(page.errors(), [], "with no page error, though the sound never started")


def hidpi(checks, folder, kind):
    # 640 × 360 CSS pixels at a ratio of 2: the picture of a 1280 × 720 screen.
    with browser.Page(folder, 640, 360, scale=2, kind=kind) as page:
        shot = page.screenshot_when(menu_shows, timeout=browser.MENU_TIMEOUT)
        checks.equal(page.evaluate("[Module.canvas.width, Module.canvas.height]"), [1280, 720],
                     "at a device pixel ratio of 2 the canvas has the device's pixels")
        page.key("Return")
        layout = h.Layout(1280, 720)
        shot = page.screenshot_when(play_shows(layout))
        checks.check(shot.width == 1280 and play_shows(layout)(shot),
                     "and the maze is laid out for them, one game pixel to a device pixel")


def without_web_audio(checks, folder, kind):
    with browser.Page(folder, 800, 600, before=NO_WEB_AUDIO, kind=kind) as page:
        shown = page.wait_for("!document.getElementById('ended').hidden", browser.MENU_TIMEOUT)
        words = page.evaluate("document.getElementById('ended-words').textContent")
        checks.check(shown and words.startswith("The game could not start: cannot open an audio device"),
                     "without Web Audio the page says the game cannot start, and why", repr(words))
        failures = [line for line in page.console() if line.startswith("plumtide: ")]
        checks.equal(len(failures), 1, "and the console has the game's one line")


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["chromium"], ["firefox"]):
        sys.exit(f"usage: {sys.argv[0]} <the page's folder> [chromium | firefox]")
    kind = sys.argv[2] if len(sys.argv) == 3 else "chromium"
    why = browser.missing(kind)
    if why:
        print(f"SKIP: {why}")
        sys.exit(77)
    folder = os.path.abspath(sys.argv[1])
    checks = Checks()
    play_through(checks, folder, kind)
    escape_first(checks, folder, kind)
    hidpi(checks, folder, kind)
    without_web_audio(checks, folder, kind)
    checks.done()


main()
