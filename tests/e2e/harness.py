"""Helpers for end-to-end tests that run the real game in a real X server.

A test script is started as `python3 test_x.py <plumtide-binary> <assets-dir>`
and ends with a non-zero status when any check failed. A typical script:

    import harness as h

    binary, assets = h.arguments()
    checks = h.Checks()
    with h.Xvfb(1920, 1080) as x, h.Game(binary, assets, x) as game:
        checks.check(game.wait_for_window(), "window shows")
        x.key("Return")
        shot = x.screenshot()
        checks.colour(shot, 358, 108, h.WALL, "wall of tile (0, 0)")
        x.key("Escape")
        checks.equal(game.wait(), 0, "Escape quits with status 0")
    checks.done()

Pieces:
- `Xvfb(width, height)`: a private X server on a free display, with input
  (`key`, `type`, `keydown`, `keyup`, `hold`, `mousemove`, `click`) and
  `screenshot()` / `screenshot_when(predicate)`; killed when the block ends.
- `Game(binary, assets, xvfb, omit=(), audio="disk")`: the game started in a
  fresh copy of the assets (minus the files named in `omit`), its output and
  its disk-audio recording kept in that directory; killed if still running
  when the block ends.
- `Shot`: an RGB picture with `pixel(x, y)`; `load_picture(file)` decodes a
  JPEG through ImageMagick and `stretched_pixel` tells which picture pixel a
  nearest-pixel stretch puts on a screen pixel.
- `Layout(width, height)`: where the maze lands on a screen of that size.
- `audio_rms(file, start, length)`: RMS level (0 to 1) of a span of the disk
  audio recording; `Game.audio_rms` waits until that span has been written.
- `Checks`: prints one line per check and gives the exit status.
"""

import array
import contextlib
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

CONVERT = "/usr/bin/convert"  # /usr/local/bin/convert is a wrapper

# Colours the game draws, RGB.
BG = (18, 20, 24)
WALL = (40, 44, 60)
WALL_HIGHLIGHT = (70, 76, 98)
FLOOR = (24, 26, 32)
PINK = (235, 128, 172)
HOT_PINK = (255, 84, 160)
LILAC = (180, 160, 230)
YELLOW = (255, 220, 110)
ORANGE = (255, 170, 70)
RED = (230, 74, 74)
CYAN = (80, 210, 230)
WHITE = (245, 245, 245)
MINT = (170, 240, 209)
BLACK = (0, 0, 0)

# Seconds between the window showing and the first key: the window needs
# that long to get the keyboard focus.
FOCUS_DELAY = 1.5

# What the disk audio driver records: signed 16-bit little-endian stereo.
AUDIO_RATE = 44100
AUDIO_CHANNELS = 2
AUDIO_FRAME_BYTES = 2 * AUDIO_CHANNELS


def arguments():
    """The binary and the assets folder from the command line, as absolute paths."""
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} <plumtide-binary> <assets-dir>")
    return os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])


def wait_until(predicate, timeout, interval=0.05):
    """Calls predicate until it returns something true or timeout seconds pass; returns its last result."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(interval)


class Checks:
    """Collects named checks, printing "ok" or "FAIL" with the name for each."""

    def __init__(self):
        self.failures = 0
        self.count = 0

    def check(self, ok, what, detail=""):
        """Records one check; returns ok so that a caller can skip what depends on it."""
        self.count += 1
        if not ok:
            self.failures += 1
        suffix = f" ({detail})" if detail else ""
        print(f"{'ok  ' if ok else 'FAIL'} {what}{suffix}", flush=True)
        return bool(ok)

    def equal(self, actual, expected, what):
        """Checks actual == expected and shows both."""
        return self.check(actual == expected, what, f"got {actual!r}, want {expected!r}")

    def colour(self, shot, x, y, expected, what, tolerance=0):
        """Checks the screen colour at (x, y) against expected, each channel within tolerance."""
        got = shot.pixel(x, y)
        ok = all(abs(a - b) <= tolerance for a, b in zip(got, expected))
        within = f" ±{tolerance}" if tolerance else ""
        return self.check(ok, f"{what} at ({x}, {y})", f"got {got}, want {expected}{within}")

    def done(self):
        """Prints the summary and exits with status 1 if any check failed."""
        print(f"{self.count - self.failures} of {self.count} checks passed", flush=True)
        sys.exit(1 if self.failures else 0)


class Shot:
    """An RGB picture: width, height and 3 bytes per pixel, row by row."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def pixel(self, x, y):
        """The (r, g, b) of pixel (x, y)."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def count(self, colour, left, top, width, height):
        """How many pixels of the rectangle have exactly this colour."""
        wanted = bytes(colour)
        n = 0
        for y in range(max(0, top), min(self.height, top + height)):
            row = self.data[3 * (y * self.width):3 * ((y + 1) * self.width)]
            for x in range(max(0, left), min(self.width, left + width)):
                if row[3 * x:3 * x + 3] == wanted:
                    n += 1
        return n

    def save(self, path):
        """Writes the picture as a binary PPM, for looking at after a failure."""
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.data)


def parse_ppm(blob):
    """Decodes a binary PPM (P6, maxval 255) into a Shot."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        if blob[pos:pos + 1] == b"#":
            pos = blob.index(b"\n", pos) + 1
            continue
        end = pos
        while not blob[end:end + 1].isspace():
            end += 1
        fields.append(blob[pos:end])
        pos = end
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6" or maxval != 255:
        raise ValueError(f"not an 8-bit P6 picture: {magic!r}, maxval {maxval}")
    data = blob[pos + 1:pos + 1 + 3 * width * height]
    if len(data) != 3 * width * height:
        raise ValueError("truncated PPM")
    return Shot(width, height, data)


def load_picture(path):
    """Decodes any picture ImageMagick reads (the game's JPEGs) into a Shot."""
    blob = subprocess.run([CONVERT, path, "-depth", "8", "ppm:-"], check=True,
                          stdout=subprocess.PIPE).stdout
    return parse_ppm(blob)


def stretched_pixel(picture, x, y, width, height):
    """The picture's colour at screen pixel (x, y) once stretched to width × height, nearest pixel."""
    sx = (2 * x + 1) * picture.width // (2 * width)
    sy = (2 * y + 1) * picture.height // (2 * height)
    return picture.pixel(sx, sy)


class Layout:
    """Where the 28 × 21 maze lands on a screen: tile size and the maze's top-left pixel."""

    COLS, ROWS = 28, 21

    def __init__(self, width, height):
        self.tile_size = max(16, min((width - 160) // self.COLS, (height - 160) // self.ROWS))
        self.offset_x = (width - self.tile_size * self.COLS) // 2
        self.offset_y = (height - self.tile_size * self.ROWS) // 2 + 20

    def origin(self, tx, ty):
        """Top-left pixel of tile (tx, ty)."""
        return self.offset_x + tx * self.tile_size, self.offset_y + ty * self.tile_size

    def centre(self, tx, ty):
        """Centre pixel of tile (tx, ty), where its cheesecake sits."""
        x, y = self.origin(tx, ty)
        return x + self.tile_size // 2, y + self.tile_size // 2


def _free_display(first=91, last=160):
    for n in range(first, last):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            yield n


class Xvfb:
    """A private X server of width × height × 24 on a free display, stopped when the block ends."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.display = None
        self.process = None

    @property
    def env(self):
        """A copy of the environment that points X clients at this server."""
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def __enter__(self):
        for n in _free_display():
            process = subprocess.Popen(
                ["Xvfb", f":{n}", "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.display = f":{n}"
            self.process = process
            if wait_until(lambda: process.poll() is not None or self._answers(), 10):
                if process.poll() is None:
                    return self
            # Another server took the number first, or this one died: try the next.
            self._stop()
        raise RuntimeError("no free X display")

    def __exit__(self, *exc):
        self._stop()
        return False

    def _answers(self):
        n = self.display[1:]
        if not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return False
        # The lock names the server that owns the display, which may be
        # another test's that started at the same moment.
        try:
            with open(f"/tmp/.X{n}-lock") as lock:
                if int(lock.read().strip() or 0) != self.process.pid:
                    return False
        except (OSError, ValueError):
            return False
        if shutil.which("xdpyinfo") is None:
            return True
        return subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def _stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def screenshot(self):
        """The whole screen as a Shot."""
        xwd = subprocess.Popen(["xwd", "-root", "-silent", "-display", self.display],
                               stdout=subprocess.PIPE)
        blob = subprocess.run([CONVERT, "xwd:-", "-depth", "8", "ppm:-"], stdin=xwd.stdout,
                              stdout=subprocess.PIPE, check=True).stdout
        xwd.stdout.close()
        xwd.wait()
        return parse_ppm(blob)

    def screenshot_when(self, predicate, timeout=3):
        """Takes screenshots until predicate(shot) holds or timeout seconds pass; returns the last one."""
        shot = None

        def matches():
            nonlocal shot
            shot = self.screenshot()
            return predicate(shot)

        wait_until(matches, timeout)
        return shot

    def xdotool(self, *args):
        """Runs xdotool with these arguments on this display."""
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def key(self, *names):
        """Presses and releases each key in turn (X key names: Return, Escape, Left, p, space)."""
        self.xdotool("key", *names)

    def type(self, text):
        """Types the text character by character."""
        self.xdotool("type", "--delay", "30", text)

    def keydown(self, name):
        self.xdotool("keydown", name)

    def keyup(self, name):
        self.xdotool("keyup", name)

    def hold(self, name, seconds):
        """Holds a key down for about that many seconds."""
        self.keydown(name)
        try:
            time.sleep(seconds)
        finally:
            self.keyup(name)

    def mousemove(self, x, y):
        self.xdotool("mousemove", str(x), str(y))

    def click(self, x, y, button=1):
        """Moves the pointer to (x, y) and clicks the button (1 left, 2 middle, 3 right, 4/5 wheel)."""
        self.xdotool("mousemove", str(x), str(y), "click", str(button))

    def window_shown(self, name="Plumtide"):
        """Whether a mapped window whose title contains name exists."""
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


class Game:
    """The game binary started in a fresh copy of the assets.

    assets None starts it in an empty directory. audio is "disk" (recorded
    into `audio_path`) or "dummy". With xvfb None, DISPLAY is left as it is.
    """

    def __init__(self, binary, assets, xvfb=None, omit=(), audio="disk"):
        self.binary = binary
        self.assets = assets
        self.xvfb = xvfb
        self.omit = set(omit)
        self.audio = audio
        self.dir = None
        self.process = None
        self.started = None

    @property
    def audio_path(self):
        return os.path.join(self.dir, "audio.raw")

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="plumtide-e2e-")
        if self.assets is not None:
            for name in sorted(os.listdir(self.assets)):
                if name not in self.omit:
                    shutil.copy(os.path.join(self.assets, name), self.dir)
        env = dict(self.xvfb.env if self.xvfb else os.environ)
        env.pop("SDL_VIDEODRIVER", None)
        env["SDL_AUDIODRIVER"] = self.audio
        if self.audio == "disk":
            env["SDL_DISKAUDIOFILE"] = self.audio_path
        self._out = open(os.path.join(self.dir, "stdout.txt"), "wb")
        self._err = open(os.path.join(self.dir, "stderr.txt"), "wb")
        self.process = subprocess.Popen([self.binary], cwd=self.dir, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._out, stderr=self._err)
        self.started = time.monotonic()
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._out.close()
        self._err.close()
        if exc[0] is None:
            shutil.rmtree(self.dir, ignore_errors=True)
        else:
            print(f"kept {self.dir} for a look", flush=True)
        return False

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=10):
        """The exit status once the game has ended, or None if it still runs after timeout seconds."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def wait_for_window(self, timeout=15, focus_delay=FOCUS_DELAY):
        """Waits for the game's window, then for it to take the keyboard focus; False if it never shows."""
        if not wait_until(lambda: not self.running() or self.xvfb.window_shown(), timeout):
            return False
        if not self.running():
            return False
        time.sleep(focus_delay)
        return self.running()

    def stdout(self):
        """Everything the game has written to standard output so far."""
        self._out.flush()
        with open(os.path.join(self.dir, "stdout.txt"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        """Everything the game has written to standard error so far."""
        self._err.flush()
        with open(os.path.join(self.dir, "stderr.txt"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def audio_seconds(self):
        """Seconds of sound recorded so far by the disk audio driver."""
        try:
            return os.path.getsize(self.audio_path) / (AUDIO_RATE * AUDIO_FRAME_BYTES)
        except OSError:
            return 0.0

    def audio_rms(self, start, length, timeout=15):
        """RMS of the recording from start for length seconds, waiting for it to be written; None if it never is."""
        if not wait_until(lambda: self.audio_seconds() >= start + length, timeout, 0.1):
            return None
        return audio_rms(self.audio_path, start, length)


def audio_rms(path, start, length):
    """RMS level, 0 to 1, of all channels of a raw s16le stereo 44.1 kHz recording over [start, start + length) seconds."""
    first = int(start * AUDIO_RATE) * AUDIO_FRAME_BYTES
    size = int(length * AUDIO_RATE) * AUDIO_FRAME_BYTES
    with open(path, "rb") as f:
        f.seek(first)
        blob = f.read(size)
    samples = array.array("h")
    samples.frombytes(blob[:len(blob) // 2 * 2])
    if sys.byteorder == "big":
        samples.byteswap()
    if not samples:
        return 0.0
    return math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768.0


@contextlib.contextmanager
def game_on_screen(binary, assets, width, height, **game_options):
    """An X server of that size with the game started on it: yields (xvfb, game)."""
    with Xvfb(width, height) as x, Game(binary, assets, x, **game_options) as game:
        yield x, game
