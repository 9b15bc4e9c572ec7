"""A private X server for the end-to-end tests: `Xvfb`, with keyboard and
mouse input through xdotool and screenshots through xwd; and `wait_until`,
which everything that waits for the game uses. `harness` re-exports both.
"""

import os
import shutil
import subprocess
import tempfile
import time

from pictures import decode_xwd

SHOT_TIMEOUT = 20  # seconds for the screen to show what a key or click leads to


def wait_until(predicate, timeout, interval=0.05):
    """Calls predicate until it returns something true or timeout seconds pass; returns its last result."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(interval)


def stop(process, grace=5):
    """Ends a process started by a test: asked first, killed after grace seconds."""
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def screenshot_when(take, predicate, timeout=SHOT_TIMEOUT):
    """Calls take() for screenshots until predicate(shot) holds or timeout seconds pass; returns the last one."""
    shot = None

    def matches():
        nonlocal shot
        shot = take()
        return predicate(shot)

    wait_until(matches, timeout, interval=0.02)
    return shot


def missing_tools(tools, what):
    """Why this machine cannot run what (as root, with the tools installed); None when it can."""
    if os.geteuid() != 0:
        return f"not root, so no throwaway user can be made to run {what}"
    absent = [tool for tool in tools if shutil.which(tool) is None]
    return f"{', '.join(absent)} not installed" if absent else None


def read_log(log):
    """All that a server has written so far to its log, a temporary file."""
    log.flush()
    log.seek(0)
    return log.read().decode("utf-8", "replace")


def _free_display(first=91, last=160):
    for n in range(first, last):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            yield n


class Xvfb:
    """A private X server of width × height × depth on a free display, stopped when the block ends."""

    video_driver = "x11"

    def __init__(self, width, height, depth=24):
        self.width = width
        self.height = height
        self.depth = depth
        self.display = None
        self.process = None
        self.last_shot = None
        self._log = None

    @property
    def env(self):
        """A copy of the environment that points X clients at this server."""
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def __enter__(self):
        for n in _free_display():
            if self._log is not None:
                self._log.close()
            self._log = tempfile.TemporaryFile()
            process = subprocess.Popen(
                ["Xvfb", f":{n}", "-screen", "0", f"{self.width}x{self.height}x{self.depth}", "-nolisten", "tcp",
                 # The server otherwise resets whenever its last client leaves,
                 # and drops a connection still being set up: the game's,
                 # when an xdotool call ends just then.
                 "-noreset",
                 "-audit", "4"],  # one log line per client connection, kept for a failure
                stdout=subprocess.DEVNULL, stderr=self._log)
            self.display = f":{n}"
            self.process = process
            if wait_until(lambda: process.poll() is not None or self._answers(), 30):
                if process.poll() is None:
                    return self
            # Another server took the number first, or this one died: try the next.
            self._stop()
        raise RuntimeError("no free X display")

    def __exit__(self, *exc):
        self._stop()
        if self._log is not None:
            self._log.close()
        return False

    def log(self):
        """What the server has written to its standard error so far."""
        return read_log(self._log)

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
        stop(self.process)
        self.process = None

    def grab(self):
        """The whole screen as xwd writes it, for `decode_xwd` to decode later."""
        return subprocess.run(["xwd", "-root", "-silent", "-display", self.display],
                              stdout=subprocess.PIPE, check=True).stdout

    def screenshot(self):
        """The whole screen as a Shot; also kept as `last_shot`."""
        self.last_shot = decode_xwd(self.grab())
        return self.last_shot

    def screenshot_when(self, predicate, timeout=SHOT_TIMEOUT):
        """Takes screenshots until predicate(shot) holds or timeout seconds pass; returns the last one."""
        return screenshot_when(self.screenshot, predicate, timeout)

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

    def _query(self, *args):
        """xdotool's output lines, or None when it fails (nothing found, or no answer it can give)."""
        result = subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        lines = result.stdout.split()
        return lines if result.returncode == 0 and lines else None

    def windows(self, pid=None, name="Plumtide", visible=True):
        """Ids of the windows of that process (by its _NET_WM_PID), else of those whose title contains name."""
        only = ["--onlyvisible"] if visible else []
        found = self._query("search", *only, "--pid", str(pid)) if pid is not None else None
        return found or self._query("search", *only, "--name", name) or []

    def focus(self):
        """The id of the window with the keyboard focus, or None when xdotool cannot tell."""
        found = self._query("getwindowfocus")
        return found[0] if found else None
