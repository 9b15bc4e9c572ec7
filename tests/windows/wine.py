"""Running the Windows build under Wine for the tests in tests/windows.

`Prefix()` is a fresh Wine prefix (a Windows installation of its own) in a
temporary folder, removed afterwards; `Prefix.run` and `Prefix.popen` start
Windows programs in it, on an X display when one is given. The end-to-end
helpers of tests/e2e (an X server, input, screenshots, checks, colors) are
imported from there.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness as h  # noqa: E402  (the path above first)

PREFIX_TIMEOUT = 180  # seconds for wineboot to make a prefix on a busy machine


def missing():
    """Why this machine cannot run the Wine tests; None when it can."""
    absent = [tool for tool in ("wine", "wineboot", "wineserver", "Xvfb", "xdotool", "xwd", "unzip")
              if shutil.which(tool) is None]
    return f"{', '.join(absent)} not installed" if absent else None


class Prefix:
    """A fresh Wine prefix, its server kept up while the block runs, removed afterwards."""

    def __init__(self):
        self.dir = None

    def env(self, display=None, **extra):
        env = dict(os.environ)
        env.update(WINEPREFIX=self.dir, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        env.pop("DISPLAY", None)
        env.pop("WINEPATH", None)
        if display is not None:
            env["DISPLAY"] = display
        env.update(extra)
        return env

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="plumtide-wine-")
        # Made without a display: much quicker, and nothing here needs one.
        subprocess.run(["wineboot", "-i"], env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=PREFIX_TIMEOUT, check=True)
        # One server for the whole block, rather than one per program: the
        # one wineboot started ends first.
        subprocess.run(["wineserver", "-w"], env=self.env(), check=True)
        subprocess.run(["wineserver", "-p"], env=self.env(), check=True)
        return self

    def __exit__(self, *exc):
        subprocess.run(["wineserver", "-k"], env=self.env(), stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env(), stderr=subprocess.DEVNULL)
        shutil.rmtree(self.dir, ignore_errors=True)
        return False

    def drive_c(self, *parts):
        """The Unix path of C:\\<parts>."""
        return os.path.join(self.dir, "drive_c", *parts)

    def run(self, args, display=None, timeout=120, **extra):
        """Runs a Windows program to its end: (status, stdout + stderr).

        The output goes through a file, not a pipe: Wine's own helpers that
        a program starts (the desktop's explorer) inherit it and outlive it.
        """
        with tempfile.TemporaryFile() as out:
            process = subprocess.Popen(["wine", *args], env=self.env(display, **extra), stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=subprocess.STDOUT)
            try:
                status = process.wait(timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                raise
            out.seek(0)
            return status, out.read().decode("utf-8", "replace")

    def popen(self, args, cwd, display=None, stdout=None, stderr=None, **extra):
        """Starts a Windows program in the folder cwd."""
        return subprocess.Popen(["wine", *args], cwd=cwd, env=self.env(display, **extra), stdin=subprocess.DEVNULL,
                                stdout=stdout, stderr=stderr)


def unzip(archive, into):
    """Unpacks the zip into the folder; returns the one folder it holds."""
    subprocess.run(["unzip", "-q", archive, "-d", into], check=True)
    (top,) = os.listdir(into)
    return os.path.join(into, top)


def windows_path(path):
    """A path of this machine as a program under Wine sees it: on drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")
