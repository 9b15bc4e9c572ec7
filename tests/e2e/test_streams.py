"""Standard streams and signals as a desktop may hand them to the game.

Started with standard output or error closed, the game runs as usual (the
descriptor is /dev/null, so the X connection never takes its number); with
standard output a full pipe, a paused terminal or a pipe whose reader has
gone, the typed phrase never holds up a frame and never ends the game;
SIGINT and SIGTERM end it within a second on every screen, while a picture
decodes and while the X server does not answer (status 0 once the window
exists, the signal's own status before); and with no audio device it stops
at start with one line."""

import fcntl
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

import harness as h

binary, assets = h.arguments()
checks = h.Checks()

WIDTH, HEIGHT = 1280, 1024
LAYOUT = h.Layout(WIDTH, HEIGHT)
CX = WIDTH // 2
PHRASE = "we_adore_moth"
LINE = "CHEAT ACTIVATED: Instant Victory!\n"
SIGNAL_WITHIN = 1.0     # seconds from a signal to the game's end
SIGNALS = (signal.SIGINT, signal.SIGTERM)
HEADLINE = (CX - 400, HEIGHT // 3 - 60, 800, 120)
WALL_PIXEL = (LAYOUT.origin(0, 0)[0] + 20, LAYOUT.origin(0, 0)[1] + 20)
PAUSE_ALPHA = 150
F_SETPIPE_SZ = 1031     # fcntl's request to resize a pipe (Linux)
NO_AUDIO_LINE = ("plumtide: cannot open an audio device (no sound server or sound card found); "
                 "set SDL_AUDIODRIVER=dummy to play without sound")

background = h.load_picture(os.path.join(assets, "bg.jpg"))


def in_menu(shot):
    """The stretched background in the four corners' regions, within the JPEG decoders' ±2."""
    points = [(int(fx * WIDTH), int(fy * HEIGHT)) for fx in (0.02, 0.98) for fy in (0.05, 0.95)]
    return all(all(abs(a - b) <= 2 for a, b in zip(shot.pixel(x, y), h.stretched_pixel(background, x, y, WIDTH,
                                                                                          HEIGHT)))
               for x, y in points)


def in_play(shot):
    return shot.pixel(*WALL_PIXEL) == h.WALL and shot.count(h.YELLOW, *HEADLINE) < 2000


def in_pause(shot):
    want = tuple(round(c * (255 - PAUSE_ALPHA) / 255) for c in h.WALL)
    return all(abs(a - b) <= 2 for a, b in zip(shot.pixel(*WALL_PIXEL), want))


def in_victory(shot):
    return shot.count(h.YELLOW, *HEADLINE) > 3000


def shows(x, predicate, what):
    return checks.check(predicate(x.screenshot_when(predicate)), what)


def descriptor(game, fd):
    try:
        return os.readlink(f"/proc/{game.process.pid}/fd/{fd}")
    except OSError as e:
        return f"unreadable: {e.strerror}"


def ends_after(game, sig, want, what):
    """Sends the signal and checks that the game ends within SIGNAL_WITHIN with status want."""
    sent = time.monotonic()
    os.kill(game.process.pid, sig)
    status = game.wait(h.QUIT_TIMEOUT)
    took = time.monotonic() - sent
    checks.check(status == want and took <= SIGNAL_WITHIN, what,
                 f"status {status} after {took:.2f} s, want {want} within {SIGNAL_WITHIN} s")


def wins_three_times(x, what):
    """The phrase typed three times, play started again with R in between; each time the screen follows."""
    for n in range(3):
        x.type(PHRASE)
        if not shows(x, in_victory, f"{what}: phrase {n + 1} shows the victory screen"):
            return False
        if n < 2:
            x.key("r")
            if not shows(x, in_play, f"{what}: R then plays again"):
                return False
    return True


def stdout_closed():
    what = "stdout closed"
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, stdout=h.CLOSED) as game:
        if not checks.window_shows(game, f"{what}: the window shows"):
            return
        checks.equal(descriptor(game, 1), "/dev/null", f"{what}: descriptor 1 is /dev/null")
        if wins_three_times(x, what):
            x.key("Escape")
            checks.equal(game.wait(), 0, f"{what}: Escape quits with status 0")


def one_frame_music(directory):
    """background.mp3 cut to its first frame, on which the MP3 decoder prints a warning."""
    path = os.path.join(directory, "background.mp3")
    with open(path, "rb") as f:
        data = f.read()
    # MPEG-1 layer III at 44.1 kHz: 144 × bit rate / 44100 bytes a frame.
    assert data[0] == 0xFF and data[1] & 0xE0 == 0xE0 and (data[2] >> 2) & 3 == 0, "not the shipped MP3"
    bit_rate = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)[data[2] >> 4] * 1000
    with open(path, "wb") as f:
        f.write(data[:144 * bit_rate // 44100 + ((data[2] >> 1) & 1)])


def stderr_closed():
    what = "stderr closed, the music warns"
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, stderr=h.CLOSED, prepare=one_frame_music) as game:
        if not checks.window_shows(game, f"{what}: the window shows"):
            return
        checks.equal(descriptor(game, 2), "/dev/null", f"{what}: descriptor 2 is /dev/null")
        if shows(x, in_menu, f"{what}: the menu shows"):
            x.key("Return")
            shows(x, in_play, f"{what}: Return starts play")
            x.key("p")
            shows(x, in_pause, f"{what}: P pauses")
        x.key("Escape")
        checks.equal(game.wait(), 0, f"{what}: Escape quits with status 0")


def full_pipe():
    """A pipe of one page, filled before the game starts: nothing reads it until the test drains it."""
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
    os.set_blocking(write_end, False)
    filled = 0
    try:
        while True:
            filled += os.write(write_end, b"x" * 512)
    except BlockingIOError:
        pass
    os.set_blocking(write_end, True)  # the game's copy must be as a shell hands it over
    return read_end, write_end, filled


def drain(fd, timeout):
    """What the pipe holds, read until it stays empty for timeout seconds."""
    os.set_blocking(fd, False)
    data = b""
    quiet_since = time.monotonic()
    while time.monotonic() - quiet_since < timeout:
        try:
            chunk = os.read(fd, 65536)
        except BlockingIOError:
            chunk = b""
        if chunk:
            data += chunk
            quiet_since = time.monotonic()
        time.sleep(0.02)
    return data


def stdout_unread():
    what = "stdout a full pipe"
    read_end, write_end, filled = full_pipe()
    try:
        with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, stdout=write_end) as game:
            os.close(write_end)
            write_end = None
            if not checks.window_shows(game, f"{what}: the window shows"):
                return
            if not wins_three_times(x, what):
                return
            # Read now: the lines queued meanwhile follow once there is room.
            data = drain(read_end, 1.0)
            checks.equal(data[filled:].decode(errors="replace"), LINE * 3,
                         f"{what}: the three lines follow once the pipe is read ({filled} bytes before them)")
            ends_after(game, signal.SIGTERM, 0, f"{what}: SIGTERM then ends it with status 0")
    finally:
        os.close(read_end)
        if write_end is not None:
            os.close(write_end)


def stdout_paused_terminal():
    what = "stdout a terminal paused with Ctrl-S"
    master, terminal = os.openpty()
    try:
        os.write(master, b"\x13")
        with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, stdout=terminal) as game:
            if not checks.window_shows(game, f"{what}: the window shows"):
                return
            if not wins_three_times(x, what):
                return
            checks.equal(drain(master, 0.3), b"", f"{what}: nothing shows while it is paused")
            os.write(master, b"\x11")  # Ctrl-Q
            checks.equal(drain(master, 1.0).decode(errors="replace"), LINE.replace("\n", "\r\n") * 3,
                         f"{what}: the three lines show after Ctrl-Q")
            ends_after(game, signal.SIGINT, 0, f"{what}: SIGINT then ends it with status 0")
    finally:
        os.close(master)
        os.close(terminal)


def stdout_reader_gone():
    what = "stdout a pipe whose reader has gone"
    read_end, write_end = os.pipe()
    os.close(read_end)
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, stdout=write_end) as game:
        os.close(write_end)
        if not checks.window_shows(game, f"{what}: the window shows"):
            return
        if wins_three_times(x, what):
            x.key("Escape")
            checks.equal(game.wait(), 0, f"{what}: Escape quits with status 0")


def free_display():
    for n in range(161, 260):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise RuntimeError("no free display number")


def display_never_answers(sig):
    what = f"DISPLAY never answers, {sig.name}"
    n = free_display()
    path = f"/tmp/.X11-unix/X{n}"
    os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(4)
    listener.settimeout(h.WINDOW_TIMEOUT)
    try:
        with h.Game(binary, assets, None, env={"DISPLAY": f":{n}", "SDL_VIDEODRIVER": "x11"}) as game:
            try:
                connection, _ = listener.accept()
            except socket.timeout:
                checks.check(False, f"{what}: the game connects", game.stderr().strip())
                return
            with connection:
                time.sleep(0.3)  # it now waits for the server's first answer
                ends_after(game, sig, -sig, f"{what}: the game ends by the signal")
    finally:
        listener.close()
        os.unlink(path)


def reach(x, screen):
    """Takes a game on the menu to the screen; True when it shows."""
    if screen in ("play", "pause"):
        x.key("Return")
        if not shows(x, in_play, "Return starts play"):
            return False
    if screen == "pause":
        x.key("p")
        return shows(x, in_pause, "P pauses")
    if screen == "victory":
        x.type(PHRASE)
        return shows(x, in_victory, "the phrase wins")
    return screen != "menu" or shows(x, in_menu, "the menu shows")


def signal_in_screen(screen, sig):
    what = f"{sig.name} on the {screen} screen"
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x) as game:
        if checks.window_shows(game, f"{what}: the window shows") and reach(x, screen):
            ends_after(game, sig, 0, f"{what}: the game ends with status 0")


big_pictures = {}


def big_picture():
    """A 4096 × 4096 progressive JPEG of random pixels at quality 100 (about 50 MB, within every limit): the
    largest picture the game takes, some seconds to decode."""
    if "path" not in big_pictures:
        folder = tempfile.mkdtemp(prefix="plumtide-streams-")
        path = os.path.join(folder, "big.jpg")
        subprocess.run([h.CONVERT, "-size", "4096x4096", "-depth", "8", "rgb:-", "-sampling-factor", "1x1",
                        "-interlace", "JPEG", "-quality", "100", path],
                       input=os.urandom(4096 * 4096 * 3), check=True)
        big_pictures["path"] = path
    return big_pictures["path"]


def with_big(name):
    def prepare(directory):
        shutil.copy(big_picture(), os.path.join(directory, name))
    return prepare


def signal_while_decoding(name, sig):
    """The signal as soon as possible: ico.jpg decodes before the window exists, bg.jpg after."""
    before_window = name == "ico.jpg"
    what = f"{sig.name} while {name} decodes"
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, prepare=with_big(name)) as game:
        if before_window:
            time.sleep(0.3)
            checks.check(game.running() and not x.windows(game.process.pid, visible=False),
                         f"{what}: no window yet")
            ends_after(game, sig, -sig, f"{what}: the game ends by the signal")
            return
        if not checks.check(h.wait_until(lambda: not game.running() or x.windows(game.process.pid), h.WINDOW_TIMEOUT,
                                         0.01) and game.running(), f"{what}: the window shows"):
            return
        ends_after(game, sig, 0, f"{what}: the game ends with status 0")


def decoding_takes():
    """How long the menu takes to show after the window with the big bg.jpg, for the record."""
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, prepare=with_big("bg.jpg")) as game:
        if h.wait_until(lambda: x.windows(game.process.pid), h.WINDOW_TIMEOUT, 0.01):
            shown = time.monotonic()
            x.screenshot_when(lambda s: s.pixel(5, 5) != (0, 0, 0), h.QUIT_TIMEOUT)
            print(f"note: with the big bg.jpg the menu shows {time.monotonic() - shown:.1f} s after the window",
                  flush=True)
        x.key("Escape")
        game.wait()


def signal_while_server_frozen(sig):
    """The X server stopped: the frame loop waits inside its present, and only the signal's own timer ends it."""
    what = f"{sig.name} while the X server does not answer"
    with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x) as game:
        if not (checks.window_shows(game, f"{what}: the window shows") and reach(x, "menu")):
            return
        os.kill(x.process.pid, signal.SIGSTOP)
        try:
            time.sleep(0.5)
            ends_after(game, sig, 0, f"{what}: the game ends with status 0")
        finally:
            os.kill(x.process.pid, signal.SIGCONT)


def no_audio_device():
    """SDL left to choose, with no sound server to reach and no sound card."""
    what = "no audio device"
    if any(name.startswith("pcm") for name in (os.listdir("/dev/snd") if os.path.isdir("/dev/snd") else ())):
        print(f"SKIP {what}: this machine has a sound card", flush=True)
        return
    runtime = tempfile.mkdtemp(prefix="plumtide-noaudio-")
    with open(os.path.join(runtime, "client.conf"), "w") as f:
        f.write("autospawn = no\n")
    env = {"XDG_RUNTIME_DIR": runtime, "PULSE_SERVER": f"unix:{runtime}/none",
           "PULSE_CLIENTCONFIG": os.path.join(runtime, "client.conf"), "PIPEWIRE_REMOTE": f"{runtime}/none"}
    try:
        with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, audio=None, env=env) as game:
            status = game.wait()
            checks.equal(status, 1, f"{what}: the game stops at start with status 1")
            checks.equal(game.stderr().splitlines(), [NO_AUDIO_LINE], f"{what}: one line says what is missing")
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


stdout_closed()
stderr_closed()
stdout_unread()
stdout_paused_terminal()
stdout_reader_gone()
for s in SIGNALS:
    display_never_answers(s)
for screen in ("menu", "play", "pause", "victory"):
    for s in SIGNALS:
        signal_in_screen(screen, s)
decoding_takes()
for picture in ("ico.jpg", "bg.jpg"):
    for s in SIGNALS:
        signal_while_decoding(picture, s)
for s in SIGNALS:
    signal_while_server_frozen(s)
no_audio_device()
if big_pictures:
    shutil.rmtree(os.path.dirname(big_pictures["path"]), ignore_errors=True)
checks.done()
