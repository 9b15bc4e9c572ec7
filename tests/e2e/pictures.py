"""Pictures for the end-to-end tests: the game's colors, screenshots as
`Shot`s decoded from xwd or PPM output, the game's JPEGs through ImageMagick,
and `Layout`, where the maze lands on a screen. `harness` re-exports all of it.
"""

import struct
import subprocess

CONVERT = "/usr/bin/convert"  # /usr/local/bin/convert is a wrapper

# Colors the game draws, RGB.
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

    def count(self, color, left, top, width, height):
        """How many pixels of the rectangle have exactly this color."""
        wanted = bytes(color)
        first, end = max(0, left), min(self.width, left + width)
        n = 0
        for y in range(max(0, top), min(self.height, top + height)):
            row = self.data[3 * (y * self.width + first):3 * (y * self.width + end)] if end > first else b""
            # A match may straddle two pixels; only those at a pixel's start count.
            i = row.find(wanted)
            while i >= 0:
                if i % 3 == 0:
                    n += 1
                    i = row.find(wanted, i + 3)
                else:
                    i = row.find(wanted, i + 1)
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


def parse_xwd(blob):
    """Decodes what `xwd` writes for a 24-bit true-color screen into a Shot; None for any other layout."""
    if len(blob) < 100:
        return None
    (header_size, _version, pixmap_format, depth, width, height, _xoffset, byte_order, _unit, _bit_order,
     _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_per_rgb,
     _entries, ncolors) = struct.unpack(">20I", blob[:80])
    if (pixmap_format, depth, bits_per_pixel) != (2, 24, 32) or \
            (red_mask, green_mask, blue_mask) != (0xFF0000, 0xFF00, 0xFF) or bytes_per_line < 4 * width:
        return None
    start = header_size + 12 * ncolors
    if len(blob) < start + bytes_per_line * height:
        return None
    if bytes_per_line == 4 * width:
        pixels = blob[start:start + 4 * width * height]
    else:
        pixels = b"".join(blob[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
                          for y in range(height))
    # Each pixel is one 32-bit word: B, G, R, unused in LSB-first order.
    r, g, b = (2, 1, 0) if byte_order == 0 else (1, 2, 3)
    rgb = bytearray(3 * width * height)
    rgb[0::3] = pixels[r::4]
    rgb[1::3] = pixels[g::4]
    rgb[2::3] = pixels[b::4]
    return Shot(width, height, bytes(rgb))


def decode_xwd(blob):
    """Decodes xwd's output into a Shot: most in-process, which takes a fraction of ImageMagick's time."""
    shot = parse_xwd(blob)
    if shot is None:
        shot = parse_ppm(subprocess.run([CONVERT, "xwd:-", "-depth", "8", "ppm:-"], input=blob,
                                        stdout=subprocess.PIPE, check=True).stdout)
    return shot


def load_picture(path):
    """Decodes any picture ImageMagick reads (the game's JPEGs) into a Shot."""
    blob = subprocess.run([CONVERT, path, "-depth", "8", "ppm:-"], check=True,
                          stdout=subprocess.PIPE).stdout
    return parse_ppm(blob)


def stretched_pixel(picture, x, y, width, height):
    """The picture's color at screen pixel (x, y) once stretched to width × height, nearest pixel."""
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

    def center(self, tx, ty):
        """Center pixel of tile (tx, ty), where its cheesecake sits."""
        x, y = self.origin(tx, ty)
        return x + self.tile_size // 2, y + self.tile_size // 2


def mismatches(a, b, tolerance=0, ignore=(), step=1):
    """Pixels (x, y) where two pictures of one size differ by more than tolerance in a channel.

    Boxes (left, top, width, height) in ignore are left out; step > 1 looks
    at every step-th pixel of every step-th row only.
    """
    if (a.width, a.height) != (b.width, b.height):
        raise ValueError(f"{a.width}x{a.height} against {b.width}x{b.height}")
    found = []
    width = a.width
    for y in range(0, a.height, step):
        row_a = a.data[3 * y * width:3 * (y + 1) * width]
        row_b = b.data[3 * y * width:3 * (y + 1) * width]
        if row_a == row_b:
            continue
        skipped = [(left, left + w) for left, top, w, hgt in ignore if top <= y < top + hgt]
        for x in range(0, width, step):
            i = 3 * x
            if row_a[i:i + 3] == row_b[i:i + 3]:
                continue
            if tolerance and all(abs(row_a[i + c] - row_b[i + c]) <= tolerance for c in range(3)):
                continue
            if any(lo <= x < hi for lo, hi in skipped):
                continue
            found.append((x, y))
    return found


def tiles_of(points, layout):
    """The maze tiles (tx, ty) that hold those screen pixels, outside the maze too."""
    return {((x - layout.offset_x) // layout.tile_size, (y - layout.offset_y) // layout.tile_size)
            for x, y in points}


# Tiles that change from one play frame to the next with no key pressed: the
# mega cheesecakes' sprinkles, and the heroine's blink and ears around her
# start tile (14, 18).
RESTLESS_TILES = {(2, 2), (25, 2), (2, 18), (25, 18)} | {(x, y) for x in (13, 14, 15) for y in (17, 18, 19)}
# Tiles the four ghosts can cover in two frames: each may straddle four.
GHOST_TILES = 4 * 4 * 2


def play_frame_changes(a, b, layout, tolerance=0, ignore=()):
    """The tiles where two frames at the start of play differ, less the restless ones.

    Only the ghosts, which move from the first frame on, may leave any: a
    frame laid out or scaled differently differs nearly everywhere.
    """
    return tiles_of(mismatches(a, b, tolerance, ignore), layout) - RESTLESS_TILES
