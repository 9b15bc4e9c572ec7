"""Helpers for end-to-end tests that run the real game in a real X server.

A test script is started as `python3 test_x.py <plumtide-binary> <assets-dir>`
and ends with a non-zero status when any check failed. A typical script:

    import harness as h

    binary, assets = h.arguments()
    checks = h.Checks()
    with h.Xvfb(1920, 1080) as x, h.Game(binary, assets, x) as game:
        if checks.window_shows(game, "window shows"):
            x.key("Return")
            shot = x.screenshot_when(lambda s: s.pixel(358, 108) == h.WALL)
            checks.color(shot, 358, 108, h.WALL, "wall of tile (0, 0)")
            x.key("Escape")
            checks.equal(game.wait(), 0, "Escape quits with status 0")
    checks.done()

Everything that waits for the game waits for a condition, with a timeout
that only a failure uses up: a slow or busy machine makes the tests slower,
never wrong.

Pieces:
- From `xserver`: `wait_until`, and `Xvfb(width, height)`, a private X
  server on a free display, with input (`key`, `type`, `keydown`, `keyup`,
  `hold`, `mousemove`, `click`) and `screenshot()` /
  `screenshot_when(predicate)`, or `grab()` now and `decode_xwd` later;
  killed when the block ends. Its log names every client connection.
- `Game(binary, assets, xvfb, omit=(), audio="disk", user=None, env=None,
  prepare=None, run_as=None)`: the game started in a fresh copy of the
  assets (minus the files named in `omit`, then `prepare(directory)` called
  to change them), its output and its disk-audio recording kept in that
  directory; run as the `wayland.ThrowawayUser` `user` (a Sway display's own
  by default), or as the account named `run_as` when the tests run as root;
  killed if still running when the block ends. `stdout` and `stderr`
  replace the files it writes by a descriptor of the test's, or by `CLOSED`
  to start it with that descriptor closed. `peak_kb` is its peak
  resident memory once it has ended. The directory is deleted afterwards
  unless a check failed meanwhile: then it is kept, with the screenshots of
  each failure, the last screenshot and the X server's log, and named.
- From `pictures`: the colors; `Shot`, an RGB picture with `pixel(x, y)`;
  `load_picture(file)`, which decodes a JPEG through ImageMagick;
  `stretched_pixel`, which tells which picture pixel a nearest-pixel stretch
  puts on a screen pixel; `Layout(width, height)`, where the maze lands on a
  screen of that size; `mismatches(a, b)`, the pixels where two pictures
  differ, and `play_frame_changes`, the tiles where two frames at the start
  of play differ other than by the ghosts' moves.
- `audio_rms(file, start, length)`: RMS level (0 to 1) of a span of the disk
  audio recording; `Game.audio_rms` waits until that span has been written.
- Beside them: `wayland.Sway`, a headless Wayland desktop run by a
  throwaway user, with input from `wlinput`; `soundserver.PulseAudio`, a
  sound server with a recorded null sink. A `Game` takes either the way it
  takes an `Xvfb`.
- `Checks`: prints one line per check and gives the exit status;
  `window_shows(game, what)` waits for the game's window and its focus.
"""

import array
import contextlib
import math
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

# Re-exported, so that a test needs only this module.
from pictures import (BG, BLACK, CONVERT, CYAN, FLOOR, GHOST_TILES, HOT_PINK, LILAC, MINT, ORANGE, PINK, RED,
                      RESTLESS_TILES,
                      WALL, WALL_HIGHLIGHT, WHITE, YELLOW, Layout, Shot, decode_xwd, load_picture, mismatches,
                      parse_ppm, parse_xwd, play_frame_changes, stretched_pixel, tiles_of)
from xserver import SHOT_TIMEOUT, Xvfb, wait_until

# Timeouts, in seconds, for things that take a fraction of a second on an
# idle machine. Only a failure waits them out.
WINDOW_TIMEOUT = 40     # from start to a visible window
FOCUS_TIMEOUT = 20      # from the window showing to its keyboard focus
QUIT_TIMEOUT = 20       # for the process to end after a quit
AUDIO_TIMEOUT = 40      # for the disk audio driver to record a span

# When xdotool cannot tell where the focus is (the server keeps it on the
# pointer's window), a fixed wait that has always been long enough.
FOCUS_FALLBACK = 1.5
# Once the window has the focus: time for the game to take in the focus
# event before the first key.
SETTLE = 0.3

# What the disk audio driver records: signed 16-bit little-endian stereo.
AUDIO_RATE = 44100
AUDIO_CHANNELS = 2
AUDIO_FRAME_BYTES = 2 * AUDIO_CHANNELS

# For Game's stdout and stderr: the game starts with that descriptor closed.
CLOSED = "closed"


def arguments():
    """The binary and the assets folder from the command line, as absolute paths."""
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} <plumtide-binary> <assets-dir>")
    return os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])


class Checks:
    """Collects named checks, printing "ok" or "FAIL" with the name for each."""

    # Failures of every Checks in this process: a Game compares it at its
    # start and end to know whether to keep its directory.
    failed_in_process = 0
    # The Game running now, whose directory gets the screenshots of a failure.
    running_game = None

    def __init__(self):
        self.failures = 0
        self.count = 0

    def check(self, ok, what, detail="", shots=()):
        """Records one check; returns ok so that a caller can skip what depends on it.

        On failure the latest screenshot and the shots given are saved in
        the running game's directory as fail-<check number>-<n>.ppm.
        """
        self.count += 1
        if not ok:
            self.failures += 1
            Checks.failed_in_process += 1
            game = Checks.running_game
            if game is not None and game.xvfb is not None:
                for n, shot in enumerate([game.xvfb.last_shot, *shots]):
                    game.keep(shot, f"fail-{self.count:03d}-{n}.ppm")
        suffix = f" ({detail})" if detail else ""
        print(f"{'ok  ' if ok else 'FAIL'} {what}{suffix}", flush=True)
        return bool(ok)

    def equal(self, actual, expected, what):
        """Checks actual == expected and shows both."""
        return self.check(actual == expected, what, f"got {actual!r}, want {expected!r}")

    def color(self, shot, x, y, expected, what, tolerance=0):
        """Checks the screen color at (x, y) against expected, each channel within tolerance."""
        got = shot.pixel(x, y)
        ok = all(abs(a - b) <= tolerance for a, b in zip(got, expected))
        within = f" ±{tolerance}" if tolerance else ""
        return self.check(ok, f"{what} at ({x}, {y})", f"got {got}, want {expected}{within}", (shot,))

    def window_shows(self, game, what):
        """Checks that the game's window shows and takes the focus; on failure prints the game's stderr."""
        ok = game.wait_for_window()
        detail = game.window_note
        if not ok:
            err = game.stderr().strip()
            detail += "; stderr: " + (err.replace("\n", " | ") if err else "(empty)")
            if game.xvfb is not None:
                game.xvfb.screenshot()  # what the screen showed, kept with the game's files
        return self.check(ok, what, detail)

    def done(self):
        """Prints the summary and exits with status 1 if any check failed."""
        print(f"{self.count - self.failures} of {self.count} checks passed", flush=True)
        sys.exit(1 if self.failures else 0)


class Game:
    """The game binary started in a fresh copy of the assets.

    assets None starts it in an empty directory. audio is "disk" (recorded
    into `audio_path`), "dummy", or None to leave the choice to SDL. xvfb is
    the display: an `Xvfb`, a `wayland.Sway`, or None to leave DISPLAY as it
    is. user, a `wayland.ThrowawayUser`, runs the game as that user (the
    display's own user by default); env adds to its environment.
    """

    def __init__(self, binary, assets, xvfb=None, omit=(), audio="disk", user=None, env=None, prepare=None,
                 run_as=None, stdout=None, stderr=None):
        self.binary = binary
        self.assets = assets
        self.xvfb = xvfb
        self.omit = set(omit)
        self.audio = audio
        self.user = user if user is not None else getattr(xvfb, "user", None)
        self.extra_env = dict(env or {})
        self.prepare = prepare
        self.run_as = run_as
        self.streams = {1: stdout, 2: stderr}
        self.peak_kb = None
        self.dir = None
        self.process = None
        self.started = None
        self.window_note = "not waited for"
        self._failed_before = 0
        self._kept = []  # shots saved in the directory, so that none is saved twice

    def keep(self, shot, name):
        """Saves the shot in the game's directory under that name, unless it is None or already kept."""
        if shot is not None and not any(kept is shot for kept in self._kept):
            self._kept.append(shot)
            shot.save(os.path.join(self.dir, name))

    @property
    def audio_path(self):
        return os.path.join(self.dir, "audio.raw")

    def __enter__(self):
        self._failed_before = Checks.failed_in_process
        Checks.running_game = self
        self.dir = tempfile.mkdtemp(prefix="plumtide-e2e-")
        if self.assets is not None:
            for name in sorted(os.listdir(self.assets)):
                if name not in self.omit:
                    shutil.copy(os.path.join(self.assets, name), self.dir)
        env = dict(self.xvfb.env if self.xvfb else os.environ)
        # The display's driver alone: should the server not take the game's
        # connection, SDL would go on to another driver and run without a window.
        # A display whose video_driver is None leaves the choice to the game.
        if self.xvfb is not None and self.xvfb.video_driver is not None:
            env["SDL_VIDEODRIVER"] = self.xvfb.video_driver
        else:
            env.pop("SDL_VIDEODRIVER", None)
        if self.audio is None:
            env.pop("SDL_AUDIODRIVER", None)
        else:
            env["SDL_AUDIODRIVER"] = self.audio
        if self.audio == "disk":
            env["SDL_DISKAUDIOFILE"] = self.audio_path
        env.update(self.extra_env)
        if self.prepare is not None:
            self.prepare(self.dir)
        self._out = open(os.path.join(self.dir, "stdout.txt"), "wb")
        self._err = open(os.path.join(self.dir, "stderr.txt"), "wb")
        if self.user is not None:
            binary = self._readable_copy(env)
            self.user.give(self.dir)
            self.process = self.user.popen([binary], env, cwd=self.dir, stdin=subprocess.DEVNULL,
                                           stdout=self._out, stderr=self._err)
        else:
            command = [self.binary]
            if self.run_as is not None and os.geteuid() == 0:
                command = self._as_user(env)
            out, err = (subprocess.DEVNULL if given == CLOSED else given if given is not None else kept
                        for given, kept in ((self.streams[1], self._out), (self.streams[2], self._err)))
            closed = [fd for fd, given in self.streams.items() if given == CLOSED]
            self.process = subprocess.Popen(command, cwd=self.dir, env=env, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err,
                                            preexec_fn=(lambda: [os.close(fd) for fd in closed]) if closed else None)
        self.started = time.monotonic()
        return self

    def _as_user(self, env):
        """The command that runs the game as the account run_as, with what it reads copied where that account may read it.

        setpriv replaces itself with the game, so the process stays the game's.
        """
        account = pwd.getpwnam(self.run_as)
        os.chown(self.dir, account.pw_uid, account.pw_gid)
        os.chmod(self.dir, 0o755)
        binary = self._readable_copy(env)
        env["HOME"] = self.dir
        env["XDG_CACHE_HOME"] = os.path.join(self.dir, ".cache")
        return ["setpriv", f"--reuid={account.pw_uid}", f"--regid={account.pw_gid}", "--clear-groups", "--",
                binary]

    def _readable_copy(self, env):
        """Copies the binary into the game's directory and returns the copy's path, for a user who cannot reach it.

        The checkout may sit in a folder only its owner may enter (a home
        folder of mode 0700). A suppression file named for the sanitizers
        is copied too, and env changed to name the copy.
        """
        binary = os.path.join(self.dir, ".plumtide")
        shutil.copy(self.binary, binary)
        options = env.get("LSAN_OPTIONS", "").split(":")
        for i, option in enumerate(options):
            if option.startswith("suppressions="):
                copy = os.path.join(self.dir, ".lsan.supp")
                shutil.copy(option.split("=", 1)[1], copy)
                options[i] = "suppressions=" + copy
        if env.get("LSAN_OPTIONS"):
            env["LSAN_OPTIONS"] = ":".join(options)
        return binary

    def _reap(self, block=False):
        """True once the game has ended; reaps it through wait4 to learn its peak memory."""
        if self.process.returncode is not None:
            return True
        pid, status, usage = os.wait4(self.process.pid, 0 if block else os.WNOHANG)
        if pid == 0:
            return False
        self.process.returncode = os.waitstatus_to_exitcode(status)
        self.peak_kb = usage.ru_maxrss
        return True

    def __exit__(self, *exc):
        if not self._reap():
            self.process.kill()
            self._reap(block=True)
        self._out.close()
        self._err.close()
        Checks.running_game = None
        failed = Checks.failed_in_process > self._failed_before
        if exc[0] is None and not failed:
            shutil.rmtree(self.dir, ignore_errors=True)
            return False
        if self.xvfb is not None:
            self.keep(self.xvfb.last_shot, "last-shot.ppm")
            with open(os.path.join(self.dir, getattr(self.xvfb, "log_name", "xvfb.log")), "w") as f:
                f.write(self.xvfb.log())
        why = "an exception" if exc[0] is not None else "a failed check"
        copied = set(os.listdir(self.assets)) if self.assets is not None else set()
        made = sorted(set(os.listdir(self.dir)) - copied)
        print(f"kept {self.dir} after {why}: {', '.join(made)}", flush=True)
        return False

    def running(self):
        return not self._reap()

    def wait(self, timeout=QUIT_TIMEOUT):
        """The exit status once the game has ended, or None if it still runs after timeout seconds."""
        if not wait_until(self._reap, timeout, 0.02):
            return None
        return self.process.returncode

    def _connections(self):
        """What tells whether the game reached the X server: its sockets, the server's log and answer."""
        try:
            links = [os.readlink(f"/proc/{self.process.pid}/fd/{fd}")
                     for fd in os.listdir(f"/proc/{self.process.pid}/fd")]
        except OSError:
            links = []
        sockets = sum(link.startswith("socket:") for link in links)
        log = self.xvfb.log().splitlines()
        connected = sum(f"pid={self.process.pid} " in line for line in log)
        other = " | ".join(line for line in log if line.strip() and not line.startswith("AUDIT:"))[-300:]
        answers = self.xvfb._answers()
        return (f"the game holds {sockets} sockets and connected {connected} times by the server's log; "
                f"the server {'answers' if answers else 'does not answer'} on {self.xvfb.display}"
                + (f"; it wrote: {other}" if other else ""))

    def _ended(self):
        return f"the game ended with status {self.process.returncode} after {self._since():.1f} s"

    def _since(self):
        return time.monotonic() - self.started

    def wait_for_window(self, timeout=WINDOW_TIMEOUT, focus_timeout=FOCUS_TIMEOUT):
        """Waits for the game's window to show and take the keyboard focus; False if it does not.

        `window_note` says afterwards what was seen and when.
        """
        pid = self.process.pid
        shown = wait_until(lambda: not self.running() or self.xvfb.windows(pid), timeout, 0.05)
        if not self.running():
            self.window_note = f"{self._ended()}; {self._connections()}"
            return False
        if not shown:
            hidden = self.xvfb.windows(pid, visible=False)
            self.window_note = (f"no visible window after {self._since():.1f} s, the game still runs; "
                                f"its windows, shown or not: {hidden or 'none'}; {self._connections()}")
            return False
        shown_at = self._since()
        ids = set(shown)
        seen = []

        def focused():
            if not self.running():
                return True
            ids.update(self.xvfb.windows(pid, visible=False))
            seen.append(self.xvfb.focus())
            if seen[-1] in ids:
                return True
            # Nothing to tell for a while: the server keeps the focus on the
            # pointer's window, which the full-screen window covers.
            return not any(seen) and self._since() - shown_at >= FOCUS_FALLBACK

        wait_until(focused, focus_timeout, 0.02)
        if not self.running():
            self.window_note = self._ended()
            return False
        window = f"window {', '.join(shown)} visible after {shown_at:.1f} s"
        if seen[-1] in ids:
            time.sleep(SETTLE)
            self.window_note = f"{window}, focused after {self._since() - shown_at - SETTLE:.1f} s more"
        elif not any(seen):
            time.sleep(SETTLE)
            self.window_note = f"{window}, focus unknown to xdotool for {FOCUS_FALLBACK} s"
        else:
            self.window_note = f"{window}, but the focus stayed on {seen[-1]} for {focus_timeout} s"
            return False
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

    def audio_rms(self, start, length, timeout=AUDIO_TIMEOUT):
        """RMS of the recording from start for length seconds, waiting for it to be written; None if it never is."""
        if not wait_until(lambda: self.audio_seconds() >= start + length, timeout, 0.1):
            return None
        return audio_rms(self.audio_path, start, length)


def audio_rms(path, start, length):
    """RMS level, 0 to 1, of all channels of a raw s16le stereo 44.1 kHz recording over [start, start + length) s."""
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
