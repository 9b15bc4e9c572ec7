"""A game played from the keyboard: the heroine walks left from the start until
a wall stops her, P dims the board and brings it back, Up eats a cheesecake,
the typed phrase wins at once with confetti, and R plays again on a full
board.

Nothing here depends on how long a frame takes: a step is as long as its
frame, and one long enough (a seventh of a second) carries her past the
wall of (12, 18), as the rules let it. So she may stop against a wall
further left, having eaten on the way, and the checks say which. The
1280 × 1024 run stops the game for a moment as she starts, to make such a
frame.
"""

import math
import os
import signal
import time

import harness as h

binary, assets = h.arguments()
checks = h.Checks()

CHEAT = "we_adore_moth"
CHEAT_LINE = "CHEAT ACTIVATED: Instant Victory!"
CONFETTI = (h.PINK, h.LILAC, h.MINT, h.YELLOW, h.ORANGE, h.WHITE)
# Colors that nothing moving covers in a frozen frame: what confetti falls over.
STILL = (h.WALL, h.FLOOR, h.BG)
PAUSE_ALPHA = 150
HOLD_LEFT = 2.5  # seconds: she reaches the wall in 0.2 s and stays against it
HOLD_UP = 0.6
# Row 18 west of the start: the tiles with a wall on their left, where
# Left held leaves her standing (13 unless a long frame carried her past
# (12, 18)), and the ones with a small cheesecake she eats on the way.
STOPS = (13, 9, 5, 1)
ROW_18_CHEESECAKES = (1, 3, 5, 6, 7, 9, 10, 11)
STALL = 0.4  # seconds the 1280 × 1024 run stops the game for: a first step of 2.8 tiles
# Victory screenshots searched for confetti, and the confetti pixels over
# still background that one of them must show: one whole piece is 6 × 8.
CONFETTI_SHOTS = 4
CONFETTI_MIN = 48


def tile_to_pix(layout, tx, ty):
    """The screen pixel under a point in tile units, truncated toward zero."""
    return (math.trunc(layout.offset_x + tx * layout.tile_size),
            math.trunc(layout.offset_y + ty * layout.tile_size))


# The heroine's face, relative to her center pixel, for head radius r.
def in_disc(dx, dy, cx, cy, radius):
    return (dx - cx) ** 2 + (dy - cy) ** 2 <= radius * radius + radius


def face_discs(r):
    """Eye whites, nose and forehead dot of the normal look: (cx, cy, radius)."""
    return [(-(r // 3), -(r // 6), max(1, r // 5)), (r // 3, -(r // 6), max(1, r // 5)),
            (0, r // 3, max(1, r // 6)), (0, -(r // 2), max(1, r // 8))]


def in_triangle(x, y, corners):
    (x1, y1), (x2, y2), (x3, y3) = corners
    d1 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
    d2 = (x - x3) * (y2 - y3) - (x2 - x3) * (y - y3)
    d3 = (x - x1) * (y3 - y1) - (x3 - x1) * (y - y1)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def in_ear(dx, dy, r):
    """Whether an ear can cover the pixel, whatever the wiggle (−2 to 2) is."""
    cx, cy = dx + 0.5, dy + 0.5
    for w in range(-2, 3):
        for side in (-1, 1):
            corners = [(side * r, -(r // 3)), (side * 1.6 * r, -1.2 * r - side * w), (side * (r // 3), -(r // 6))]
            if in_triangle(cx, cy, corners):
                return True
    return False


def plain_head(dx, dy, r):
    """Whether the pixel shows the bare head: inside it, clear of the face and the ears."""
    return (in_disc(dx, dy, 0, 0, r) and not in_ear(dx, dy, r)
            and not any(in_disc(dx, dy, cx, cy, rad + 1) for cx, cy, rad in face_discs(r)))


def head_samples(r):
    """A few bare-head pixels spread over the face: center, cheeks, chin, temples."""
    wanted = [(0, 0), (-0.5, 0.1), (0.5, 0.1), (0, 0.75), (-0.6, 0.5), (0.6, 0.5), (-0.75, 0), (0.75, 0)]
    return [(int(fx * r), int(fy * r)) for fx, fy in wanted if plain_head(int(fx * r), int(fy * r), r)]


def find_head(shot, near_x, near_y, r):
    """Her center pixel, from the LILAC row below the nose and the bottom of the head; None if absent.

    The head is a disc, so that row's run is centered on her, and its lowest
    pixel in her column is r below her center.
    """
    k = r // 3 + max(1, r // 6) + 2
    y = near_y + k
    best = (0, 0)
    run_start = None
    for x in range(near_x - 3 * r, near_x + 3 * r + 2):
        lilac = x <= near_x + 3 * r and shot.pixel(x, y) == h.LILAC
        if lilac and run_start is None:
            run_start = x
        elif not lilac and run_start is not None:
            if x - run_start > best[1] - best[0]:
                best = (run_start, x)
            run_start = None
    first, end = best
    if end - first != 2 * math.isqrt(r * r + r - k * k) + 1:
        return None
    px = (first + end - 1) // 2
    bottom = y
    while shot.pixel(px, bottom + 1) == h.LILAC:
        bottom += 1
    return px, bottom - r


def hud_region(layout):
    """The status line's strip above the maze: (left, top, width, height)."""
    return layout.offset_x, layout.offset_y - 36, 700, 32


def region_bytes(shot, left, top, width, height):
    return b"".join(shot.data[3 * (y * shot.width + left):3 * (y * shot.width + left + width)]
                    for y in range(top, top + height))


def hud_text(shot, layout):
    """Where the status line's solid WHITE pixels are, one byte per pixel of its strip.

    The text is drawn over the ghosts, and a ghost that has drifted above
    the maze shows around it; only the glyphs' solid pixels are the same
    whatever lies under them (a ghost's eyes are pure white, not WHITE).
    """
    white = bytes(h.WHITE)
    strip = region_bytes(shot, *hud_region(layout))
    return bytes(strip[i:i + 3] == white for i in range(0, len(strip), 3))


def wait_for_play(x, layout):
    """The first play frame: tile (0, 0) is a wall and the heroine stands on the start tile."""
    start = tile_to_pix(layout, 14.5, 18.5)
    return x.screenshot_when(lambda s: s.pixel(*layout.origin(0, 0)) == h.WALL
                             and s.pixel(*start) == h.LILAC)


def mega_tiles(layout):
    """Screen boxes of the four mega cheesecakes' tiles, whose sprinkles change every frame."""
    return [(*layout.origin(tx, ty), layout.tile_size, layout.tile_size)
            for tx, ty in ((2, 2), (25, 2), (2, 18), (25, 18))]


def frames_apart(a, b, layout):
    """Whether two shots show different frames: the sprinkles are drawn anew at random in each."""
    return any(region_bytes(a, *box) != region_bytes(b, *box) for box in mega_tiles(layout))


def standing_still(x, layout, locate):
    """Screenshots until two of different frames show her head at the same place, found by locate(shot).

    Returns (the later shot, her center in the earlier, her center in the
    later); the centers differ, or the later is None, if that never happens
    within the timeout.
    """
    last = {"shot": x.screenshot()}
    last["head"] = locate(last["shot"])
    pair = None

    def agree():
        nonlocal pair
        shot = x.screenshot()
        if not frames_apart(last["shot"], shot, layout):
            return False
        head = locate(shot)
        pair = (shot, last["head"], head)
        last["shot"], last["head"] = shot, head
        return head is not None and pair[1] == head

    h.wait_until(agree, h.SHOT_TIMEOUT, interval=0.02)
    return pair or (last["shot"], last["head"], None)


def cherry_of(layout, tx, ty):
    """The pixel of a small cheesecake's cherry on tile (tx, ty)."""
    cx, cy = layout.center(tx, ty)
    return cx, cy - 3


def eaten(shot, first, layout, tiles):
    """The tiles among these whose cheesecake first shows and shot no longer does."""
    return [t for t in tiles
            if first.pixel(*cherry_of(layout, *t)) == h.RED and shot.pixel(*cherry_of(layout, *t)) != h.RED]


def head_in_row_18(shot, layout, r):
    """Her center where she can stand in row 18 west of the start, or None."""
    for tx in STOPS:
        found = find_head(shot, *tile_to_pix(layout, tx + 0.5, 18.5), r)
        if found is not None:
            return found
    return None


def walk_left_to_the_wall(x, game, layout, name, first, stall=False):
    """Holds Left from the start of play (frame first); checks where she stands.

    stall stops the game for STALL seconds as the key goes down, so that
    the frame that sees it is long. Returns (shot, the column of her tile,
    or None).
    """
    r = int(layout.tile_size * 0.42)
    start = tile_to_pix(layout, 14.5, 18.5)
    if stall:
        os.kill(game.process.pid, signal.SIGSTOP)
    began = time.monotonic()
    x.keydown("Left")
    try:
        if stall:
            time.sleep(STALL)
            os.kill(game.process.pid, signal.SIGCONT)
        # Once she has moved the game has seen the key held; she goes on
        # to the wall after it is released, for the wanted direction stays.
        x.screenshot_when(lambda s: s.pixel(*start) != h.LILAC)
        time.sleep(max(0.0, HOLD_LEFT - (time.monotonic() - began)))
    finally:
        x.keyup("Left")

    # A step that would end in a wall is taken back, so she stands within
    # one step of a wall on her left; a step is as long as its frame took,
    # so anywhere in that tile. A turn into a wall is refused only within
    # 0.6 tile of it, so she stands still only in a tile with a wall on its
    # left: (13, 18), or, after a long frame took her past (12, 18), one
    # further west.
    shot, before, found = standing_still(x, layout, lambda s: head_in_row_18(s, layout, r))
    if not checks.check(found is not None, f"{name}: her head shows in row 18 west of the start",
                        f"head radius {r}; searched around tiles {STOPS}"):
        return shot, None
    px, py = found
    tx = (px - layout.offset_x) // layout.tile_size
    row = tile_to_pix(layout, tx + 0.5, 18.5)
    lo, hi = layout.origin(tx, 18)[0], layout.origin(tx + 1, 18)[0] - 1
    passed = eaten(shot, first, layout, [(t, 18) for t in ROW_18_CHEESECAKES])
    checks.check(tx in STOPS and lo <= px <= hi and py == row[1],
                 f"{name}: Left held from the start stops her against a wall of row 18",
                 f"center ({px}, {py}) in tile ({tx}, 18); columns {lo}..{hi} are x {tx}.0 to {tx + 1}.0, "
                 f"row {row[1]} is y 18.5; " + (f"a long frame took her past (12, 18): {passed} eaten"
                                                if passed or tx != 13 else "against the wall of (12, 18)"))
    checks.check(before == found, f"{name}: she stands still there",
                 f"center {before}, then {found} in a later frame")
    samples = head_samples(r)
    wrong = [((px + dx, py + dy), shot.pixel(px + dx, py + dy)) for dx, dy in samples
             if shot.pixel(px + dx, py + dy) != h.LILAC]
    checks.check(len(samples) >= 5 and not wrong, f"{name}: LILAC at {len(samples)} bare pixels of her head",
                 f"offsets {samples}; wrong {wrong}")

    # Her ears reach 1.6 r to the side; right of them the start tile is bare.
    left = max(px + math.ceil(1.6 * r) + 2, layout.origin(14, 18)[0])
    right = layout.origin(15, 18)[0]
    checks.equal(shot.count(h.LILAC, left, py - r, right - left, 2 * r + 1), 0,
                 f"{name}: no head left on the start tile, columns {left}..{right - 1}")
    if passed:
        # She ate on the way (and may have lost a life to a ghost in the
        # corridors and walked back to the wall of (12, 18)).
        checks.check(hud_text(shot, layout) != hud_text(first, layout),
                     f"{name}: the status line shows what she ate past the wall", shots=(shot, first))
    else:
        checks.check(hud_text(shot, layout) == hud_text(first, layout),
                     f"{name}: the status line is unchanged (no life lost, nothing eaten)", shots=(shot, first))
    return shot, tx


def dimmed(color, alpha):
    return tuple(round(c * (255 - alpha) / 255) for c in color)


def near_white(shot, left, top, width, height):
    n = 0
    for y in range(top, top + height):
        for x in range(left, left + width):
            if min(shot.pixel(x, y)) >= 200:
                n += 1
    return n


def pause_and_resume(x, layout, width, height, playing):
    wall = (layout.origin(0, 0)[0] + 22, layout.origin(0, 0)[1] + 22)
    box = (width // 2 - 200, height // 2 - 80 - 30, 400, 60)
    x.key("p")
    want = dimmed(h.WALL, PAUSE_ALPHA)
    shot = x.screenshot_when(lambda s: all(abs(a - b) <= 2 for a, b in zip(s.pixel(*wall), want)))
    checks.color(shot, *wall, want, "P dims the wall of tile (0, 0) to WALL × 105/255", tolerance=2)
    before, after = near_white(playing, *box), near_white(shot, *box)
    checks.check(after >= 400 and before < 20,
                 f"the \"Paused\" headline shows around ({width // 2}, {height // 2 - 80})",
                 f"{after} white pixels, {before} before the pause")
    x.key("p")
    shot = x.screenshot_when(lambda s: s.pixel(*wall) == h.WALL)
    checks.color(shot, *wall, h.WALL, "P again brings the wall back undimmed")
    checks.check(near_white(shot, *box) < 20, "P again takes the headline away")


def differing_pixels(a, b, left, top, width, height, boxes=()):
    """Byte offsets of the pixels of the rectangle that differ between two shots, outside the boxes."""
    chunk = 3 * 16
    for y in range(max(0, top), min(a.height, top + height)):
        row = 3 * y * a.width
        start, end = row + 3 * max(0, left), row + 3 * min(a.width, left + width)
        if a.data[start:end] == b.data[start:end]:
            continue
        skip = [(3 * bx, 3 * (bx + bw)) for bx, by, bw, bh in boxes if by <= y < by + bh]
        for c in range(start, end, chunk):
            c_end = min(end, c + chunk)
            if a.data[c:c_end] == b.data[c:c_end]:
                continue
            for i in range(c, c_end, 3):
                if a.data[i:i + 3] != b.data[i:i + 3] and not any(s <= i - row < e for s, e in skip):
                    yield i


def confetti_pixels(burst, settled, boxes, left, top, width, height):
    """Pixels in confetti colors in burst where the settled frame shows still background, outside the boxes."""
    still = {bytes(c) for c in STILL}
    confetti = {bytes(c) for c in CONFETTI}
    return sum(1 for i in differing_pixels(burst, settled, left, top, width, height, boxes)
               if burst.data[i:i + 3] in confetti and settled.data[i:i + 3] in still)


def changes_outside(a, b, boxes):
    """How many pixels differ between two shots outside the boxes."""
    return sum(1 for _ in differing_pixels(a, b, 0, 0, a.width, a.height, boxes))


def wall_samples(layout):
    """A pixel inside each border wall tile, within its highlight outline."""
    tiles = [(tx, ty) for tx in range(28) for ty in (0, 20)] + [(tx, ty) for tx in (0, 27) for ty in range(1, 20)]
    return [(layout.origin(tx, ty)[0] + 5, layout.origin(tx, ty)[1] + 5) for tx, ty in tiles]


def victory_shots(x, won, count, timeout=h.SHOT_TIMEOUT):
    """The first count screenshots that show the victory screen, taken back to back from now.

    The first count are grabbed before any is decoded, so that they lie as
    close together as the X server allows; if some were too early, more follow.
    """
    shots = [shot for shot in map(h.decode_xwd, [x.grab() for _ in range(count)]) if won(shot)]

    def enough():
        if len(shots) < count:
            shot = x.screenshot()
            if won(shot):
                shots.append(shot)
        return len(shots) >= count

    h.wait_until(enough, timeout, interval=0)
    return shots


def stands_still(x, layout, timeout=h.SHOT_TIMEOUT):
    """Screenshots until two of different frames differ nowhere but in the sprinkles; that later shot, or None."""
    last = {"shot": x.screenshot()}

    def still():
        shot = x.screenshot()
        if not frames_apart(last["shot"], shot, layout):
            return None
        previous, last["shot"] = last["shot"], shot
        return shot if not changes_outside(previous, shot, mega_tiles(layout)) else None

    return h.wait_until(still, timeout, interval=0.02)


def cheat_then_play_again(x, game, layout, width, height, first_play, column):
    cx = width // 2
    headline = (cx - 400, height // 3 - 40, 800, 80)
    hud = hud_text(first_play, layout)
    # Up from where she stands eats a cheesecake of her column before the
    # cheat: that of (13, 17) but after a long step, which can carry her
    # over row 17 and its wall.
    above = [(column, ty) for ty in range(17, 0, -1)]

    def has_eaten(shot):
        return hud_text(shot, layout) != hud and eaten(shot, first_play, layout, above)

    began = time.monotonic()
    x.keydown("Up")
    try:
        playing = x.screenshot_when(has_eaten)
        time.sleep(max(0.0, HOLD_UP - (time.monotonic() - began)))
    finally:
        x.keyup("Up")
    ate = eaten(playing, first_play, layout, above)
    checks.check(ate, f"Up eats a cheesecake of column {column}",
                 f"eaten {ate}; (13, 17) unless a long frame took her elsewhere")
    cherries = [cherry_of(layout, *t) for t in ate]
    checks.check(hud_text(playing, layout) != hud,
                 "the status line changes once she has eaten", shots=(playing, first_play))
    yellow_before = playing.count(h.YELLOW, *headline)

    def won(shot):
        return shot.count(h.YELLOW, *headline) > yellow_before + 3000

    # The confetti leaves the screen within 40 frames, so the screenshots
    # follow the typing back to back, and the first few count.
    x.type(CHEAT)
    bursts = victory_shots(x, won, CONFETTI_SHOTS)
    h.wait_until(lambda: CHEAT_LINE in game.stdout(), h.SHOT_TIMEOUT)
    checks.equal(game.stdout().splitlines(), [CHEAT_LINE], "the typed phrase prints exactly one line")
    burst = bursts[0] if bursts else x.last_shot
    yellow = burst.count(h.YELLOW, *headline)
    checks.check(bursts and won(burst), f"the yellow headline shows around ({cx}, {height // 3})",
                 f"{yellow} YELLOW pixels, {yellow_before} before")

    # On the victory screen only the confetti and the mega cheesecakes'
    # sprinkles change: two frames alike elsewhere are the still picture
    # under the burst.
    settled = stands_still(x, layout)
    if not checks.check(settled is not None, "the confetti falls away and the victory screen stands still"):
        settled = x.last_shot
    walls = wall_samples(layout)
    exact = sum(settled.pixel(*p) == h.WALL for p in walls)
    checks.check(exact >= 0.8 * len(walls), "the victory screen does not dim the board",
                 f"{exact} of {len(walls)} border wall pixels exactly WALL")
    half = layout.offset_y + layout.tile_size * layout.ROWS // 2
    maze_w = layout.tile_size * layout.COLS
    counts = [(confetti_pixels(b, settled, mega_tiles(layout), 0, layout.offset_y, width, height - layout.offset_y),
               confetti_pixels(b, settled, mega_tiles(layout), layout.offset_x, layout.offset_y, maze_w,
                               half - layout.offset_y))
              for b in bursts]
    checks.check(any(total >= CONFETTI_MIN for total, _ in counts),
                 f"confetti falls in the first victory frames (at least {CONFETTI_MIN} pixels in one of them)",
                 "; ".join(f"{total} confetti pixels, {upper} over the maze's upper half" for total, upper in counts),
                 shots=(*bursts, settled))
    checks.check(won(settled), "the headline stays once the confetti is gone")

    x.key("r")
    small = layout.center(1, 1)
    start = tile_to_pix(layout, 14.5, 18.5)

    def reset(shot):
        return (shot.count(h.YELLOW, *headline) < yellow_before + 200 and shot.pixel(*small) == h.PINK
                and shot.pixel(small[0], small[1] - 3) == h.RED
                and all(shot.pixel(*c) == h.RED for c in cherries) and hud_text(shot, layout) == hud
                and shot.pixel(*start) == h.LILAC)

    # Play goes on at once: the first frame with all of it in place.
    again = x.screenshot_when(reset)
    checks.check(again.count(h.YELLOW, *headline) < yellow_before + 200, "R takes the victory texts away")
    checks.color(again, *small, h.PINK, "R: the small cheesecake of (1, 1) is drawn, icing")
    checks.color(again, small[0], small[1] - 3, h.RED, "R: the small cheesecake of (1, 1) is drawn, cherry")
    for tile, c in zip(ate, cherries):
        checks.color(again, *c, h.RED, f"R: the eaten cheesecake of {tile} is back")
    checks.check(hud_text(again, layout) == hud,
                 "R: the status line reads as at the first start (score, lives, full board)", shots=(again, first_play))
    checks.color(again, *start, h.LILAC, "R: she is back on the start tile")
    x.key("Escape")
    checks.equal(game.wait(), 0, "Escape quits with status 0")


def play_at(width, height, full, stall=False):
    name = f"{width}x{height}"
    layout = h.Layout(width, height)
    began = time.monotonic()
    with h.game_on_screen(binary, assets, width, height, audio="dummy") as (x, game):
        if not checks.window_shows(game, f"{name}: the window shows"):
            return
        x.mousemove(5, 5)
        x.key("Return")
        first = wait_for_play(x, layout)
        shot, column = walk_left_to_the_wall(x, game, layout, name, first, stall)
        if full and column is not None:
            pause_and_resume(x, layout, width, height, shot)
            cheat_then_play_again(x, game, layout, width, height, first, column)
        else:
            x.key("Escape")
            checks.equal(game.wait(), 0, f"{name}: Escape quits with status 0")
    print(f"{name}: {time.monotonic() - began:.1f} s", flush=True)


play_at(1920, 1080, full=True)
play_at(1280, 1024, full=False, stall=True)
checks.done()
