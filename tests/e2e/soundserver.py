"""A private PulseAudio sound server for the end-to-end tests: `PulseAudio`,
run by a throwaway user (`wayland.ThrowawayUser`) with one null sink whose
monitor `record` captures, and `tone_levels`, which finds a pitch in such a
recording.

    with ThrowawayUser() as user, PulseAudio(user) as pulse:
        with pulse.record() as recording, h.Game(binary, assets, x, audio=None, user=user, env=pulse.env):
            ...
            level = recording.rms(start, length)

`PulseAudio.missing()` names what keeps it from running here, for a test to skip.
"""

import array
import contextlib
import math
import os
import shutil
import subprocess
import sys
import tempfile

from xserver import missing_tools, read_log, stop, wait_until

START_TIMEOUT = 30  # seconds for the server to make its socket
RATE = 44100
CHANNELS = 2
FRAME_BYTES = 2 * CHANNELS
TOOLS = ("pulseaudio", "parecord", "useradd", "userdel")


class Recording:
    """What parecord has written of the null sink's monitor, signed 16-bit stereo at 44.1 kHz."""

    def __init__(self, path):
        self.path = path

    def seconds(self):
        try:
            return os.path.getsize(self.path) / (RATE * FRAME_BYTES)
        except OSError:
            return 0.0

    def wait_for(self, seconds, timeout=40):
        """Waits until that many seconds are recorded; False if they never are."""
        return bool(wait_until(lambda: self.seconds() >= seconds, timeout, 0.05))

    def samples(self, start, length):
        """The samples of [start, start + length) seconds, both channels mixed to one."""
        with open(self.path, "rb") as f:
            f.seek(int(start * RATE) * FRAME_BYTES)
            blob = f.read(int(length * RATE) * FRAME_BYTES)
        pairs = array.array("h")
        pairs.frombytes(blob[:len(blob) // FRAME_BYTES * FRAME_BYTES])
        if sys.byteorder == "big":
            pairs.byteswap()
        return [(pairs[i] + pairs[i + 1]) / 2 for i in range(0, len(pairs), 2)]

    def rms(self, start, length):
        """RMS level, in 16-bit steps, of that span."""
        samples = self.samples(start, length)
        return math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0


def tone_levels(samples, frequency, window=0.04):
    """The amplitude, in 16-bit steps, of one pitch in each window of the samples (Goertzel's filter)."""
    size = int(window * RATE)
    coefficient = 2 * math.cos(2 * math.pi * frequency / RATE)
    levels = []
    for first in range(0, len(samples) - size + 1, size):
        s1 = s2 = 0.0
        for x in samples[first:first + size]:
            s1, s2 = x + coefficient * s1 - s2, s1
        power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
        levels.append(2 * math.sqrt(max(power, 0.0)) / size)
    return levels


class PulseAudio:
    """PulseAudio for that user with a null sink, stopped when the block ends or by `stop`."""

    def __init__(self, user):
        self.user = user
        self.runtime = None
        self.process = None
        self._log = None

    @staticmethod
    def missing():
        """What this machine lacks for a private sound server, or None when it has everything."""
        return missing_tools(TOOLS, "the sound server")

    @property
    def env(self):
        """What a client of this server needs: its runtime folder, and no server started on demand."""
        return {"XDG_RUNTIME_DIR": self.runtime, "HOME": self.runtime,
                "PULSE_CLIENTCONFIG": os.path.join(self.runtime, "client.conf")}

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(prefix="plumtide-pulse-")
        os.chmod(self.runtime, 0o700)
        # A client that finds no server would otherwise start one of its own.
        with open(os.path.join(self.runtime, "client.conf"), "w") as f:
            f.write("autospawn = no\n")
        self.user.give(self.runtime)
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        env = {**os.environ, **self.env}
        self._log = tempfile.TemporaryFile()
        self.process = self.user.popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--log-target=stderr",
             "-L", "module-null-sink", "-L", "module-native-protocol-unix"],
            env, stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT)
        socket = os.path.join(self.runtime, "pulse", "native")
        if not wait_until(lambda: self.process.poll() is not None or os.path.exists(socket), START_TIMEOUT) \
                or self.process.poll() is not None:
            raise RuntimeError(f"pulseaudio did not start: {self.log()[-300:]}")

    def stop(self):
        stop(self.process, grace=10)

    def __exit__(self, *exc):
        self.stop()
        if self.runtime is not None:
            shutil.rmtree(self.runtime, ignore_errors=True)
        if self._log is not None:
            self._log.close()
        return False

    def log(self):
        """What the server has written so far."""
        return read_log(self._log)

    @contextlib.contextmanager
    def record(self):
        """parecord on the null sink's monitor while the block runs: yields a `Recording`."""
        path = os.path.join(self.runtime, "monitor.raw")
        process = self.user.popen(["parecord", "--device=null.monitor", "--raw", "--format=s16le",
                                   f"--rate={RATE}", f"--channels={CHANNELS}", path],
                                  {**os.environ, **self.env}, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(lambda: process.poll() is not None or os.path.exists(path), START_TIMEOUT)
            yield Recording(path)
        finally:
            stop(process, grace=10)
