"""The birthday cake at the end of the victory message, on a 1920 × 1080
screen: the last glyph of "Mavrin collected all the cheesecakes 🎂" is a
drawn cake on the letters' baseline, not the main font's hollow box."""

import time

import harness as h

binary, assets = h.arguments()
checks = h.Checks()

WIDTH, HEIGHT = 1920, 1080
CHEAT = "we_adore_moth"
HEADLINE = (WIDTH // 2 - 400, HEIGHT // 3 - 40, 800, 80)
# The message is centered on HEIGHT div 3 + 70; its letters stand 29 rows tall.
BAND = (HEIGHT // 3 + 70 - 30, HEIGHT // 3 + 70 + 30)
# Letters of a word lie closer together than this; words and the cake farther apart.
WORD_GAP = 8


def in_victory(shot):
    return shot.count(h.YELLOW, *HEADLINE) > 5000


def band(shot):
    top, bottom = BAND
    return shot.data[3 * top * WIDTH:3 * bottom * WIDTH]


def bright(pixel):
    """Ink of the white line, anti-aliased over the dark maze; the cheesecakes' pinks and golds are not."""
    return min(pixel) >= 150


def ink_columns(shot):
    """For each column, the band's rows that show the line's ink."""
    return [[y for y in range(*BAND) if bright(shot.pixel(x, y))] for x in range(WIDTH)]


def glyph_groups(columns):
    """Runs of inked columns split where more than WORD_GAP columns are blank: (first, last) each."""
    groups = []
    for x, rows in enumerate(columns):
        if not rows:
            continue
        if groups and x - groups[-1][1] <= WORD_GAP:
            groups[-1][1] = x
        else:
            groups.append([x, x])
    return [tuple(g) for g in groups]


with h.game_on_screen(binary, assets, WIDTH, HEIGHT, audio="dummy") as (x, game):
    if checks.window_shows(game, "the window shows"):
        x.mousemove(5, 5)
        began = time.monotonic()
        x.type(CHEAT)
        checks.check(in_victory(x.screenshot_when(in_victory)), "the typed phrase shows the victory screen")
        # Confetti falls through the message for the first frames; two shots
        # of the band alike are the line alone.
        seen = {"band": None, "still": False}

        def settled(shot):
            seen["still"] = band(shot) == seen["band"]
            seen["band"] = band(shot)
            return seen["still"]

        shot = x.screenshot_when(settled)
        checks.check(seen["still"], "the message band stands still once the confetti has passed")
        columns = ink_columns(shot)
        groups = glyph_groups(columns)
        if checks.check(len(groups) >= 6, "the message shows as words", f"{len(groups)} groups: {groups}", (shot,)):
            first, last_col = groups[-1]
            ink = [(cx, y) for cx in range(first, last_col + 1) for y in columns[cx]]
            rows = [y for _, y in ink]
            top, bottom = min(rows), max(rows)
            letters_bottom = max(y for cx in range(groups[-2][0], groups[-2][1] + 1) for y in columns[cx])
            # A missing-glyph box is a hollow outline: nothing inside its border.
            inside = sum(1 for cx, y in ink if first + 4 <= cx <= last_col - 4 and top + 4 <= y <= bottom - 4)
            detail = f"columns {first}..{last_col}, rows {top}..{bottom}, {len(ink)} ink pixels, {inside} inside"
            checks.check(last_col - first >= 15 and bottom - top >= 20, "the last glyph is as big as a letter",
                         detail, (shot,))
            checks.check(inside >= 30, "the last glyph is drawn inside, not a hollow box", detail, (shot,))
            checks.check(abs(bottom - letters_bottom) <= 12, "the last glyph stands on the letters' baseline",
                         f"its bottom row {bottom}, the letters' {letters_bottom}", (shot,))
            center = (groups[0][0] + last_col) / 2
            checks.check(abs(center - WIDTH / 2) <= 2, "the line with the cake is centered across",
                         f"ink from {groups[0][0]} to {last_col}", (shot,))
        x.key("Escape")
        checks.equal(game.wait(), 0, "Escape quits with status 0")
        print(f"victory glyph: {time.monotonic() - began:.1f} s", flush=True)
checks.done()
