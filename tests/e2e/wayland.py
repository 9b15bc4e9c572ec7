"""A private headless Wayland desktop for the end-to-end tests: `Sway`, a
sway compositor on an output of a given pixel size and scale, run by a
throwaway unprivileged user (sway refuses root), with screenshots through
grim, and a keyboard and pointer of its own (`wlinput.Devices`) for input.

    with Sway(1920, 1080, scale=2) as desk, h.Game(binary, assets, desk) as game:
        desk.wait_for_window(game)
        shot = desk.screenshot()

`Sway.missing()` names what keeps it from running here, for a test to skip.
"""

import glob
import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from pictures import parse_ppm
from wlinput import Devices
from xserver import SHOT_TIMEOUT, missing_tools, read_log, screenshot_when, stop, wait_until

START_TIMEOUT = 30  # seconds for sway to make its sockets
TOOLS = ("sway", "swaymsg", "grim", "useradd", "userdel")


class ThrowawayUser:
    """An unprivileged system user made for one test and removed after it."""

    def __init__(self, prefix="plumtide-e2e"):
        self.name = f"{prefix}-{os.getpid()}"
        self.uid = None
        self.gid = None

    def __enter__(self):
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", self.name],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        entry = pwd.getpwnam(self.name)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid
        return self

    def __exit__(self, *exc):
        subprocess.run(["userdel", self.name], stderr=subprocess.DEVNULL)
        return False

    def give(self, path):
        """Makes the folder and everything in it the user's."""
        for root, dirs, files in os.walk(path):
            for name in [root, *(os.path.join(root, n) for n in dirs + files)]:
                os.chown(name, self.uid, self.gid)

    def popen(self, args, env, **options):
        """Starts a process as this user."""
        return subprocess.Popen(args, env=env, user=self.uid, group=self.gid, extra_groups=[], **options)

    def run(self, args, env, **options):
        return subprocess.run(args, env=env, user=self.uid, group=self.gid, extra_groups=[], **options)


class Sway:
    """Headless sway on one output of width × height pixels at the given scale, stopped when the block ends."""

    video_driver = "wayland"
    log_name = "sway.log"

    def __init__(self, width, height, scale=1):
        self.width = width
        self.height = height
        self.scale = scale
        self.user = None
        self.runtime = None
        self.process = None
        self.last_shot = None
        self._log = None
        self._wayland = None
        self._ipc = None
        self.devices = None

    @staticmethod
    def missing():
        """What this machine lacks for a headless sway, or None when it has everything."""
        return missing_tools(TOOLS, "sway")

    @property
    def env(self):
        """An environment for clients of this compositor, run as its user."""
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XDG_RUNTIME_DIR")}
        env.update(HOME=self.runtime, USER=self.user.name, LOGNAME=self.user.name, XDG_RUNTIME_DIR=self.runtime)
        if self._wayland:
            env["WAYLAND_DISPLAY"] = self._wayland
        if self._ipc:
            env["SWAYSOCK"] = self._ipc
        return env

    def __enter__(self):
        self.user = ThrowawayUser().__enter__()
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        self.runtime = tempfile.mkdtemp(prefix="plumtide-wayland-")
        os.chmod(self.runtime, 0o700)
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 mode {self.width}x{self.height} scale {self.scale}\n"
                    "default_border none\n"
                    "xwayland disable\n"
                    "focus_follows_mouse no\n")
        self.user.give(self.runtime)
        env = self.env
        env.update(WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
        self._log = tempfile.TemporaryFile()
        self.process = self.user.popen(["sway", "--config", config], env, stdin=subprocess.DEVNULL,
                                       stdout=self._log, stderr=subprocess.STDOUT)

        def sockets():
            if self.process.poll() is not None:
                return True
            wayland = [os.path.basename(p) for p in glob.glob(os.path.join(self.runtime, "wayland-*"))
                       if not p.endswith(".lock")]
            ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
            if wayland and ipc:
                self._wayland, self._ipc = wayland[0], ipc[0]
                return self.outputs() is not None
            return False

        if not wait_until(sockets, START_TIMEOUT, 0.05) or self.process.poll() is not None:
            raise RuntimeError(f"sway did not start: {self.log()[-500:]}")
        self.devices = Devices(os.path.join(self.runtime, self._wayland), self.width, self.height)

    def __exit__(self, *exc):
        if self.devices is not None:
            self.devices.close()
        stop(self.process)
        if self.user is not None:
            self.user.__exit__()
        if self.runtime is not None:
            shutil.rmtree(self.runtime, ignore_errors=True)
        if self._log is not None:
            self._log.close()
        return False

    def log(self):
        """What sway has written so far."""
        return read_log(self._log)

    def swaymsg(self, *args):
        """sway's answer to an IPC message, parsed; None when it fails."""
        result = self.user.run(["swaymsg", "--raw", *args], self.env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        if result.returncode != 0:
            return None
        try:
            return json.loads(result.stdout)
        except ValueError:
            return None

    def outputs(self):
        return self.swaymsg("-t", "get_outputs")

    def windows(self, pid):
        """The sway tree nodes of that process's windows."""
        tree = self.swaymsg("-t", "get_tree")
        found = []

        def walk(node):
            if node.get("pid") == pid:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        if tree:
            walk(tree)
        return found

    def wait_for_window(self, game, timeout=40):
        """Waits for the game's window to fill the output; its sway node, or None when it does not."""
        full = {"width": self.width // self.scale, "height": self.height // self.scale}
        found = []

        def shown():
            if not game.running():
                return True
            found[:] = [node for node in self.windows(game.process.pid)
                        if node.get("visible") and node.get("fullscreen_mode") == 1
                        and {k: node["rect"][k] for k in full} == full]
            return bool(found)

        wait_until(shown, timeout, 0.05)
        return found[0] if found and game.running() else None

    def screenshot(self):
        """The whole output, in pixels, as a Shot; also kept as `last_shot`."""
        result = self.user.run(["grim", "-t", "ppm", "-"], self.env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, check=True)
        self.last_shot = parse_ppm(result.stdout)
        return self.last_shot

    def screenshot_when(self, predicate, timeout=SHOT_TIMEOUT):
        """Takes screenshots until predicate(shot) holds or timeout seconds pass; returns the last one."""
        return screenshot_when(self.screenshot, predicate, timeout)

    def key(self, *names):
        """Presses and releases each key in turn (Return, Escape, Left, p, space)."""
        self.devices.key(*names)

    def type(self, text):
        """Types the text through the compositor's keyboard."""
        self.devices.type(text)

    def keydown(self, name):
        self.devices.keydown(name)

    def keyup(self, name):
        self.devices.keyup(name)

    def hold(self, name, seconds):
        """Holds a key down for about that many seconds."""
        self.keydown(name)
        try:
            time.sleep(seconds)
        finally:
            self.keyup(name)

    def mousemove(self, x, y):
        """Puts the pointer on output pixel (x, y)."""
        self.devices.mousemove(x, y)

    def click(self, x, y, button=1):
        """Moves the pointer to output pixel (x, y) and clicks the left button."""
        assert button == 1, "only the left button is wired"
        self.devices.click(x, y)
