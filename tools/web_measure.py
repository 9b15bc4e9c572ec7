#!/usr/bin/env python3
"""Measures the web edition in headless Chromium, beside its floor in the
same run: the download (raw and gzip of every file the page loads), the
time from navigation to the menu's first frame, and in play the frames a
second and the CPU, of all the browser's processes and of the page's main
thread, against a plain page that puts one whole image of the same size on
a canvas every animation frame.

    tools/web_measure.py build-web/package/plumtide-<version>-web [--size 1920x1080] [--seconds 8] [--loads 5]

Needs what tools/test-web.sh sets up (Chromium, tests/web's node packages).
"""

import argparse
import gzip
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import browser  # noqa: E402
from measure import cpu_seconds  # noqa: E402

PAGE_FILES = ("index.html", "plumtide.js", "plumtide.wasm", "plumtide.data")
# When each part reached the canvas, for the first frame and the frames a second.
WATCH = """
window.__puts = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  window.__puts.push(performance.now());
  return put.apply(this, args);
};
"""
# The floor: one whole image put on a canvas of the page's size every
# animation frame, one pixel changed each time so that nothing is skipped.
PLAIN = """<!DOCTYPE html>
<html><head><style>html, body { margin: 0; height: 100%; overflow: hidden; }
canvas { display: block; width: 100vw; height: 100vh; }</style></head>
<body><canvas id="canvas"></canvas><script>
const canvas = document.getElementById("canvas");
canvas.width = Math.floor(innerWidth * devicePixelRatio);
canvas.height = Math.floor(innerHeight * devicePixelRatio);
const context = canvas.getContext("2d", {alpha: false});
const image = context.createImageData(canvas.width, canvas.height);
image.data.fill(255);
let n = 0;
function frame() {
  image.data[(n++ % canvas.width) * 4] = n & 255;
  context.putImageData(image, 0, 0);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>
"""


# A floor below it: a page that changes one 64 × 64 part every frame, in the
# game's own kind of context: what the browser spends on any frame that
# changes at all.
SMALL_PART = (PLAIN.replace("{alpha: false}", "{alpha: false, desynchronized: true}")
              .replace("const image = context.createImageData(canvas.width, canvas.height);",
                       "const image = context.createImageData(64, 64);")
              .replace("image.data[(n++ % canvas.width) * 4] = n & 255;", "image.data[(n++ % 64) * 4] = n & 255;")
              .replace("context.putImageData(image, 0, 0);", "context.putImageData(image, 100, 100);"))


def download(folder):
    rows = []
    for name in PAGE_FILES:
        with open(os.path.join(folder, name), "rb") as f:
            blob = f.read()
        rows.append((name, len(blob), len(gzip.compress(blob, 6)), len(gzip.compress(blob, 9))))
    return rows


def frames(puts, start, end):
    """Animation frames with at least one part put, between two page times:
    the parts of one frame go up within a millisecond of each other."""
    times = sorted(t for t in puts if start <= t < end)
    count, last = 0, None
    for t in times:
        if last is None or t - last > 2:
            count += 1
        last = t
    return count


def busy(page, seconds, play_frames=True):
    """CPU over seconds: all the browser's processes (cores), the page's main
    thread (its TaskDuration, cores), and the frames a second."""
    pids = page.browser_pids()
    cpu0 = sum(cpu_seconds(p) for p in pids)
    task0 = page.metrics()["TaskDuration"]
    page0, t0 = page.evaluate("performance.now()"), time.monotonic()
    time.sleep(seconds)
    cpu1 = sum(cpu_seconds(p) for p in pids if os.path.exists(f"/proc/{p}"))
    task1 = page.metrics()["TaskDuration"]
    page1, t1 = page.evaluate("performance.now()"), time.monotonic()
    wall = t1 - t0
    fps = None
    if play_frames:
        fps = frames(page.evaluate("window.__puts"), page0, page1) / ((page1 - page0) / 1000)
    return (cpu1 - cpu0) / wall, (task1 - task0) / wall, fps


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--seconds", type=float, default=8)
    parser.add_argument("--loads", type=int, default=5)
    args = parser.parse_args()
    why = browser.missing()
    if why:
        print(f"SKIP: {why}")
        return 77
    width, height = (int(v) for v in args.size.split("x"))
    folder = os.path.abspath(args.folder)

    rows = download(folder)
    print("download: file, raw, gzip -6, gzip -9 (bytes)")
    for name, raw, g6, g9 in rows:
        print(f"  {name:16} {raw:9} {g6:9} {g9:9}")
    print(f"  {'all':16} {sum(r[1] for r in rows):9} {sum(r[2] for r in rows):9} {sum(r[3] for r in rows):9}")

    firsts = []
    for _ in range(args.loads):
        with browser.Page(folder, width, height, before=WATCH) as page:
            page.wait_for("window.__puts.length > 0", browser.MENU_TIMEOUT)
            firsts.append(page.evaluate("window.__puts[0]"))
    print(f"navigation to the menu's first frame: median {statistics.median(firsts):.0f} ms "
          f"(of {len(firsts)}: {', '.join(f'{t:.0f}' for t in firsts)})")

    with browser.Page(folder, width, height, before=WATCH) as page:
        page.wait_for("window.__puts.length > 0", browser.MENU_TIMEOUT)
        page.key("Return")
        time.sleep(2)
        game = busy(page, args.seconds)
    floors = []
    for html in (PLAIN, SMALL_PART):
        with tempfile.TemporaryDirectory() as plain_folder:
            with open(os.path.join(plain_folder, "index.html"), "w") as f:
                f.write(html)
            with browser.Page(plain_folder, width, height, before=WATCH) as page:
                time.sleep(2)
                floors.append(busy(page, args.seconds))
    plain, small = floors
    print(f"in play at {width}x{height}, {args.seconds:.0f} s each:")
    for name, r in (("the game", game), ("plain page", plain), ("64x64 part", small)):
        print(f"  {name:11} {r[2]:.1f} frames/s, browser {r[0]:.2f} cores, page's main thread {r[1]:.3f} cores")
    print(f"  the game / plain page: browser {game[0] / plain[0]:.2f}, main thread {game[1] / plain[1]:.2f}")
    print(f"load {os.getloadavg()[0]:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
