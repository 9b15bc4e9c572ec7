"""Data files that are not what they should be: the game must neither hang nor
balloon. A picture that cannot be loaded ends the game within five seconds
with one line naming it; a picture that can be loaded, however large its
icon or whatever its name, shows the menu; a sound that cannot be loaded
leaves the whole game silent, without a word. A picture that would cost
minutes to decode (thousands of scans, a compressed stream that inflates to
gigabytes) or is damaged (cut short, or no picture at all) is refused from
its structure, before any decoding. Every case also keeps the game's peak
memory under 200 MB and ends it without a signal.

The cases run a few at a time, each with its own X server.
"""

import atexit
import concurrent.futures
import os
import random
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

import harness as h

binary, assets = h.arguments()
checks = h.Checks()
background = h.load_picture(os.path.join(assets, "bg.jpg"))

WIDTH, HEIGHT = 640, 480
OUTCOME_WITHIN = 5.0       # seconds from start to the outcome
PEAK_LIMIT_KB = 200 * 1024
LISTEN = 1.0               # seconds of recording that must be silent
SILENT_RMS = 0.001
PARALLEL = max(1, min(4, os.cpu_count() or 1))  # cases at a time, each with its own X server
# A user without rights to what root may read anyway.
UNPRIVILEGED = "nobody"
PNG_COLOR = (40, 160, 90)
GRAY = (128, 128, 128)


def solid_gray_jpeg(width, height):
    """A baseline grayscale JPEG of mid gray, any size up to 65535 a side, small on disk.

    Every 8 × 8 block is coded as a DC difference of 0 and an end of block,
    each a one-bit code. ImageMagick refuses sides over 16,000 pixels here,
    so the file is written directly.
    """
    def segment(marker, body):
        return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body

    quant = segment(0xDB, bytes([0]) + bytes([1] * 64))
    frame = segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + bytes([1, 0x11, 0]))
    dc = segment(0xC4, bytes([0x00, 1] + [0] * 15 + [0]))
    ac = segment(0xC4, bytes([0x10, 1] + [0] * 15 + [0]))
    scan = segment(0xDA, bytes([1, 1, 0x00, 0, 63, 0]))
    bits = 2 * ((width + 7) // 8) * ((height + 7) // 8)
    data = bytearray((bits + 7) // 8)
    if bits % 8:
        data[-1] = (1 << (8 - bits % 8)) - 1  # padded with ones
    return b"\xFF\xD8" + quant + frame + dc + ac + scan + bytes(data) + b"\xFF\xD9"


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


class JpegBits:
    """Entropy-coded bits, most significant first, with a 0x00 stuffed after every 0xFF."""

    def __init__(self):
        self.acc, self.n, self.out = 0, 0, bytearray()

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out += bytes([self.acc, 0]) if self.acc == 0xFF else bytes([self.acc])
                self.acc, self.n = 0, 0

    def done(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)  # padded with ones
        return bytes(self.out)


def progressive_jpeg(width, height, scans):
    """A progressive grayscale JPEG of mid gray in `scans` scans: one DC scan, then AC scans
    that each pass over every block in a few end-of-band runs, a few bytes a scan at any size.
    Each scan costs the decoder a pass over all the picture's blocks."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    quant = segment(0xDB, bytes([0]) + bytes([1] * 64))
    frame = segment(0xC2, struct.pack(">BHHB", 8, height, width, 1) + bytes([1, 0x11, 0]))
    dc = segment(0xC4, bytes([0x00, 1] + [0] * 15 + [0]))
    # The runs EOB0 to EOB14, each a 4-bit code.
    ac = segment(0xC4, bytes([0x10, 0, 0, 0, 15] + [0] * 12) + bytes(r << 4 for r in range(15)))
    dc_bits = JpegBits()
    for _ in range(blocks):
        dc_bits.put(0, 1)
    ac_bits = JpegBits()
    left = blocks
    while left:
        run = min(left, 32767)
        r = run.bit_length() - 1
        ac_bits.put(r, 4)
        ac_bits.put(run - (1 << r), r)
        left -= run
    dc_scan = segment(0xDA, bytes([1, 1, 0x00, 0, 0, 0])) + dc_bits.done()
    ac_scan = segment(0xDA, bytes([1, 1, 0x00, 1, 63, 0])) + ac_bits.done()
    return b"\xFF\xD8" + quant + frame + dc + ac + dc_scan + ac_scan * (scans - 1) + b"\xFF\xD9"


class DeflateBits:
    """Bits least significant first, as deflate packs them; Huffman codes go in from their top bit."""

    def __init__(self):
        self.acc, self.n, self.out = 0, 0, bytearray()

    def put(self, value, count):
        self.acc |= value << self.n
        self.n += count
        while self.n >= 8:
            self.out.append(self.acc & 255)
            self.acc >>= 8
            self.n -= 8

    def code(self, code, length):
        self.put(int(format(code, f"0{length}b")[::-1], 2), length)


def zero_bomb(size):
    """A zlib stream of about `size` bytes that inflates to 1032 times as many zeros: one
    dynamic block whose codes make every 2 bits a copy of 258 zeros. Returns it and its
    inflated length."""
    b = DeflateBits()
    b.put(1, 1)
    b.put(2, 2)  # the last block, with its own codes
    b.put(286 - 257, 5)
    b.put(1 - 1, 5)
    b.put(19 - 4, 4)
    # Code-length codes: 18 (a run of zeros) '0', 1 '10', 2 '11'.
    lengths = {18: 1, 1: 2, 2: 2}
    for s in (16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15):
        b.put(lengths.get(s, 0), 3)
    codes = {18: (0, 1), 1: (2, 2), 2: (3, 2)}

    def zero_lengths(n):
        while n:
            k = min(n, 138)
            b.code(*codes[18])
            b.put(k - 11, 7)
            n -= k

    # Literal 0 and end of block 2 bits long, length 258 (code 285) 1 bit, one distance (1) 1 bit:
    # 285 is '0', literal 0 '10', end of block '11', the distance '0'.
    b.code(*codes[2])
    zero_lengths(255)
    b.code(*codes[2])
    zero_lengths(28)
    b.code(*codes[1])
    b.code(*codes[1])
    b.code(2, 2)
    inflated = 1
    while b.n:
        b.put(0, 2)
        inflated += 258
    body = max(0, size - len(b.out) - 8)
    inflated += body * 4 * 258
    tail = DeflateBits()
    tail.code(3, 2)
    tail.put(0, 6)
    adler = ((inflated % 65521) << 16) | 1  # of that many zeros
    return b"\x78\x01" + bytes(b.out) + bytes(body) + bytes(tail.out) + struct.pack(">I", adler), inflated


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_png_bomb(path, width, height, size):
    """Writes an RGBA PNG whose pixel data, `size` bytes in chunks of a megabyte, inflates to about a
    thousand times as much; a decoder that reads it to its end inflates all of it."""
    data, _ = zero_bomb(size)
    view = memoryview(data)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        for i in range(0, len(data), 1 << 20):
            f.write(png_chunk(b"IDAT", bytes(view[i:i + (1 << 20)])))
        f.write(png_chunk(b"IEND", b""))


def write_dc_scans(path, scans):
    """Writes a 4096 x 4096 progressive color JPEG whose every scan is a first DC scan of all
    three components, a bit a block: each costs the decoder a pass over all 786,432 blocks."""
    quant = segment(0xDB, bytes([0]) + bytes([1] * 64))
    frame = segment(0xC2, struct.pack(">BHHB", 8, 4096, 4096, 3) + bytes([1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]))
    dc = segment(0xC4, bytes([0x00, 1] + [0] * 15 + [0]))
    scan = segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 0, 0])) + bytes(3 * 4096 * 4096 // 64 // 8)
    with open(path, "wb") as f:
        f.write(b"\xFF\xD8" + quant + frame + dc)
        for _ in range(scans):
            f.write(scan)
        f.write(b"\xFF\xD9")


def scan_header_end(jpeg):
    """Where the first scan's entropy data begins: just after its SOS segment."""
    i = 2
    while jpeg[i + 1] != 0xDA:
        i += 2 + struct.unpack(">H", jpeg[i + 2:i + 4])[0]
    return i + 2 + struct.unpack(">H", jpeg[i + 2:i + 4])[0]


def noise(size):
    """The same random bytes on every run, starting like no picture format."""
    data = bytearray(random.Random(17).randbytes(size))
    data[0] = 0x42
    return bytes(data)


def cut(fraction=None, after_scan_header=False):
    """The shipped picture cut at that fraction of its length, or just after its first scan header."""
    def make(path):
        with open(os.path.join(assets, os.path.basename(path)), "rb") as f:
            data = f.read()
        end = scan_header_end(data) if after_scan_header else int(len(data) * fraction)
        with open(path, "wb") as f:
            f.write(data[:end])
    return make


def wav(rate, frames):
    """A mono 16-bit PCM WAV of silence at that sample rate."""
    data = bytes(2 * frames)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt
            + b"data" + struct.pack("<I", len(data)) + data)


# How each hostile file is made in place of the real one, in the game's directory.
def fifo(path):
    os.mkfifo(path)


def folder(path):
    os.mkdir(path)


def dev_zero(path):
    os.symlink("/dev/zero", path)


def unreadable(path):
    shutil.copy(os.path.join(assets, os.path.basename(path)), path)
    os.chmod(path, 0)


def writes(data):
    def make(path):
        with open(path, "wb") as f:
            f.write(data)
    return make


def png(path, interlace="None"):
    subprocess.run([h.CONVERT, "-size", "64x48", "xc:rgb({},{},{})".format(*PNG_COLOR), "-interlace", interlace,
                    "png:" + path], check=True)


def interlaced_png(path):
    png(path, "PNG")


# The large hostile files are written once, each by a child process: a
# game forked from this one counts this one's memory at the fork in the peak
# that wait4 reports, so this one never holds them.
MADE = tempfile.mkdtemp(prefix="plumtide-hostile-")
atexit.register(shutil.rmtree, MADE, True)


def made_once(name, write):
    path = os.path.join(MADE, name)
    pid = os.fork()
    if pid == 0:
        try:
            write(path)
        finally:
            os._exit(0 if os.path.exists(path) else 1)
    _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"could not write {name}")

    def make(target):
        shutil.copy(path, target)
    return make


def copy_of(name):
    def make(path):
        shutil.copy(os.path.join(assets, name), path)
    return make


# (file, what, how it is made, outcome): "fails" ends with one line
# "plumtide: cannot load FILE: ..." (saying what REFUSALS gives for the case,
# where it gives one); "menu" shows the menu over this background color (None:
# the shipped background); "silent" runs without a sound.
SCANS_20000 = made_once("scans20000", lambda p: writes(progressive_jpeg(4096, 4096, 20000))(p))  # 0.8 MB
SCANS_100000 = made_once("scans100000", lambda p: writes(progressive_jpeg(4096, 4096, 100000))(p))  # 3.9 MB
DC_SCANS = made_once("dcscans", lambda p: write_dc_scans(p, 500))  # 47 MB
# Both inflate to 60 GiB; the larger header lets the 60 MB pass as what its pixels could need.
BOMB = made_once("bomb16", lambda p: write_png_bomb(p, 16, 16, 60 << 20))
WIDE_BOMB = made_once("bomb4096", lambda p: write_png_bomb(p, 4096, 4096, 60 << 20))
CASES = []
REFUSALS = {}
for picture in ("ico.jpg", "bg.jpg"):
    CASES += [
        (picture, "a FIFO", fifo, "fails"),
        (picture, "a folder", folder, "fails"),
        (picture, "a link to /dev/zero", dev_zero, "fails"),
        (picture, "without read permission", unreadable, "fails"),
        (picture, "of 2048 x 2048 pixels", writes(solid_gray_jpeg(2048, 2048)), "menu"),
        (picture, "of 20000 x 20000 pixels", writes(solid_gray_jpeg(20000, 20000)), "fails"),
        (picture, "a PNG", png, "menu"),
        (picture, "an interlaced PNG", interlaced_png, "menu"),
        (picture, "a progressive JPEG of 3 scans", writes(progressive_jpeg(640, 480, 3)), "menu"),
        (picture, "a 4096 x 4096 JPEG of 20000 scans", SCANS_20000, "fails"),
        (picture, "a 4096 x 4096 JPEG of 100000 scans", SCANS_100000, "fails"),
        (picture, "a 4096 x 4096 color JPEG of 500 DC scans", DC_SCANS, "fails"),
        (picture, "a 16 x 16 PNG whose 60 MB inflate to 60 GiB", BOMB, "fails"),
        (picture, "a 4096 x 4096 PNG whose 60 MB inflate to 60 GiB", WIDE_BOMB, "fails"),
        (picture, "cut at 10 %", cut(0.10), "fails"),
        (picture, "cut at 50 %", cut(0.50), "fails"),
        (picture, "cut at 99 %", cut(0.99), "fails"),
        (picture, "cut after its scan header", cut(after_scan_header=True), "fails"),
        (picture, "random bytes", writes(noise(100000)), "fails"),
    ]
    REFUSALS.update({
        (picture, "a 4096 x 4096 JPEG of 20000 scans"): "20000 scans",
        (picture, "a 4096 x 4096 JPEG of 100000 scans"): "100000 scans",
        (picture, "a 4096 x 4096 color JPEG of 500 DC scans"): "blocks",
        (picture, "a 16 x 16 PNG whose 60 MB inflate to 60 GiB"): "compressed",
        (picture, "a 4096 x 4096 PNG whose 60 MB inflate to 60 GiB"): "inflate",
        (picture, "cut at 10 %"): "cut short",
        (picture, "cut at 50 %"): "cut short",
        (picture, "cut at 99 %"): "cut short",
        (picture, "cut after its scan header"): "cut short",
        (picture, "random bytes"): "not a JPEG or PNG",
    })
for sound, impostor in (("eat.wav", ("a WAV at 1 Hz", writes(wav(1, 500000)))),
                        ("background.mp3", ("a WAV", copy_of("eat.wav")))):
    CASES += [
        (sound, "a FIFO", fifo, "silent"),
        (sound, "a folder", folder, "silent"),
        (sound, "a link to /dev/zero", dev_zero, "silent"),
        (sound, "without read permission", unreadable, "silent"),
        (sound, *impostor, "silent"),
    ]


def menu_color(file, make):
    """The color the menu's background shows in this case, or None for the shipped picture."""
    if file != "bg.jpg":
        return None
    return PNG_COLOR if make in (png, interlaced_png) else GRAY


SAMPLES = [(0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1), (10, HEIGHT // 2),
           (WIDTH - 10, HEIGHT // 2)]


def menu_shows(shot, color):
    for x, y in SAMPLES:
        want = color if color is not None else h.stretched_pixel(background, x, y, WIDTH, HEIGHT)
        if any(abs(a - b) > 2 for a, b in zip(shot.pixel(x, y), want)):
            return False
    return True


class CaseFailed(Exception):
    """Raised inside the game's block so that its directory is kept."""




def run_case(case):
    """Runs one case; returns its checks as (ok, what, detail)."""
    file, what, make, outcome = case
    name = f"{file} {what}"
    found = []

    def check(ok, text, detail=""):
        found.append((bool(ok), f"{name}: {text}", detail))
        return ok

    def prepare(directory):
        path = os.path.join(directory, file)
        os.remove(path)
        make(path)

    user = UNPRIVILEGED if make is unreadable else None
    audio = "disk" if outcome == "silent" else "dummy"
    try:
        with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(binary, assets, x, audio=audio, prepare=prepare, run_as=user) as game:
            if outcome == "fails":
                status = game.wait(OUTCOME_WITHIN)
                check(status is not None and status > 0, f"stops with a non-zero status within {OUTCOME_WITHIN} s",
                      f"status {status} after {game._since():.1f} s")
                if status is None:
                    game.wait()
                lines = [line for line in game.stderr().splitlines() if line.strip()]
                check(len(lines) == 1 and lines[0].startswith(f"plumtide: cannot load {file}: "),
                      "one line on stderr, naming the file", " | ".join(lines))
                why = REFUSALS.get((file, what))
                if why:
                    check(len(lines) == 1 and why in lines[0], f"the line says \"{why}\"", " | ".join(lines))
            else:
                shown = game.wait_for_window(timeout=OUTCOME_WITHIN)
                check(shown, f"the window shows within {OUTCOME_WITHIN} s", game.window_note)
                if shown and outcome == "menu":
                    color = menu_color(file, make)
                    left = max(0.5, OUTCOME_WITHIN - game._since())
                    shot = x.screenshot_when(lambda s: menu_shows(s, color), timeout=left)
                    check(menu_shows(shot, color), f"the menu shows within {OUTCOME_WITHIN} s",
                          f"after {game._since():.1f} s, corner {shot.pixel(0, 0)}")
                if shown and outcome == "silent":
                    level = game.audio_rms(0.05, LISTEN)
                    check(level is not None and level < SILENT_RMS, "the game is silent",
                          f"RMS {level} over {LISTEN} s")
                    check(game.running(), "the game still runs")
                    said = [line for line in game.stderr().splitlines() if line.startswith("plumtide")]
                    check(not said, "no message", " | ".join(said))
                if game.running():
                    x.key("Escape")
                status = game.wait()
                check(status == 0, "Escape quits with status 0", f"status {status}")
            check(game.peak_kb is not None and game.peak_kb < PEAK_LIMIT_KB, "peak memory under 200 MB",
                  f"{(game.peak_kb or 0) / 1024:.0f} MB")
            check(game.process.returncode is not None and game.process.returncode >= 0, "no signal ended it",
                  f"status {game.process.returncode}")
            if not all(ok for ok, _, _ in found):
                raise CaseFailed
    except CaseFailed:
        pass
    except Exception as e:  # a broken case must not hide the others
        found.append((False, f"{name}: ran to the end", repr(e)))
    return found


started = time.monotonic()
with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
    outcomes = list(pool.map(run_case, CASES))
for found in outcomes:
    for ok, what, detail in found:
        checks.check(ok, what, detail)
print(f"{len(CASES)} cases in {time.monotonic() - started:.0f} s", flush=True)
checks.done()
