#!/usr/bin/env python3
"""Packs PNG pictures into one Windows .ico, each entry a PNG as Windows
Vista and later read them: make_ico.py OUT.ico A.png [B.png ...]"""
import struct
import sys


def png_size(data: bytes) -> tuple[int, int]:
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("make_ico.py: not a PNG")
    return struct.unpack(">II", data[16:24])


def main() -> None:
    out, pngs = sys.argv[1], [open(p, "rb").read() for p in sys.argv[2:]]
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries = b""
    for data in pngs:
        w, h = png_size(data)
        if w > 256 or h > 256:
            raise SystemExit("make_ico.py: an icon is at most 256 pixels a side")
        # 256 is written as 0; planes 1, 32 bits a pixel.
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + b"".join(pngs))


if __name__ == "__main__":
    main()
