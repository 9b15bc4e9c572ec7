"""Which desktop the game comes up on where an X server and a Wayland
compositor are both there, as on a Wayland desktop with Xwayland, and the
caption it shows on each.

With DISPLAY and WAYLAND_DISPLAY both set and no SDL_VIDEODRIVER, the game
comes up natively on the compositor (headless sway, without Xwayland, beside
an Xvfb), whether WAYLAND_DISPLAY is a name in XDG_RUNTIME_DIR or a path.
Where WAYLAND_DISPLAY names no socket, a socket file no compositor listens
on, or a socket that takes the connection and then hangs up or never
answers (either crashes or hangs SDL's Wayland driver), it comes up on X11;
SDL_VIDEODRIVER=x11 beats a live compositor. On X11
_NET_WM_NAME and _NET_WM_ICON_NAME hold the title in UTF-8, and WM_NAME and
WM_ICON_NAME, which predate UTF-8, the same text in a form xprop decodes; on
sway the window bears the same title. Escape ends the game with status 0 on
either desktop.
"""

import contextlib
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading

import harness as h
from wayland import Sway

binary, assets = h.arguments()
checks = h.Checks()

TITLE = "Plumtide — Maze Edition (For Wenlie)"
WIDTH, HEIGHT = 1920, 1080
START_BOX = (WIDTH // 2 - 160, HEIGHT // 2 - 45, 320, 50)
HEADLINE = (WIDTH // 2 - 400, HEIGHT // 3 - 40, 800, 80)
AWAY = (1800, 40)  # no button: where the pointer rests, so that Start shows unlit
# The caption's properties: the UTF-8 ones window managers read first, and
# the older ones, which must say the same.
UTF8_PROPERTIES = ("_NET_WM_NAME", "_NET_WM_ICON_NAME")
OLD_PROPERTIES = ("WM_NAME", "WM_ICON_NAME")

absent = [tool for tool in ("Xvfb", "xdotool", "xprop") if shutil.which(tool) is None]
if absent:
    print(f"SKIP the desktop tests: {', '.join(absent)} not installed", flush=True)
    sys.exit(77)
no_sway = Sway.missing()


def menu_ready(shot):
    return shot.count(h.WHITE, *HEADLINE) > 0 and shot.count(h.WHITE, *START_BOX) > 0


def xprop(x, window, *args):
    """xprop's answer for the window, decoded as a UTF-8 terminal would."""
    env = dict(x.env, LC_ALL="C.UTF-8")
    return subprocess.run(["xprop", "-id", window, *args], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True).stdout.strip()


def property_bytes(x, window, name):
    """(type, bytes) of an 8-bit property as stored, or (None, xprop's answer) when it is not there."""
    answer = xprop(x, window, "-f", name, "8x", name)
    found = re.fullmatch(rf"{name}\((\w+)\) = (.*)", answer)
    if not found:
        return None, answer
    return found[1], bytes(int(b, 16) for b in found[2].split(", ") if b)


def property_text(x, window, name):
    """(type, text) of a text property as xprop decodes it, or (None, its answer)."""
    answer = xprop(x, window, name)
    found = re.fullmatch(rf'{name}\((\w+)\) = "(.*)"', answer)
    return (found[1], found[2]) if found else (None, answer)


def check_x11_caption(x, window, name):
    for prop in UTF8_PROPERTIES:
        kind, data = property_bytes(x, window, prop)
        checks.check((kind, data) == ("UTF8_STRING", TITLE.encode()), f"{name}: {prop} is the title in UTF-8",
                     f"{kind}: {data!r}")
    for prop in OLD_PROPERTIES:
        kind, text = property_text(x, window, prop)
        checks.check(kind in ("STRING", "COMPOUND_TEXT") and text == TITLE,
                     f"{name}: {prop} decodes to the title", f"{kind}: {text!r}")


def serve(server, hang_up):
    """Takes every connection, and hangs up at once or keeps it open in silence."""
    held = []
    with contextlib.suppress(OSError):
        while True:
            client, _ = server.accept()
            if hang_up:
                client.close()
            else:
                held.append(client)
    for client in held:
        client.close()


@contextlib.contextmanager
def runtime_dir_with(kind):
    """A folder for XDG_RUNTIME_DIR, and the WAYLAND_DISPLAY that names in it a socket of that kind:
    "absent", none at all; "dead", a socket file a compositor left behind (bound, nobody listening);
    "hanging up" and "silent", a socket that takes connections but is no compositor."""
    folder = tempfile.mkdtemp(prefix="plumtide-runtime-")
    name = "wayland-" + kind.replace(" ", "-")
    server = None
    try:
        if kind != "absent":
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.bind(os.path.join(folder, name))
        if kind in ("hanging up", "silent"):
            server.listen(8)
            threading.Thread(target=serve, args=(server, kind == "hanging up"), daemon=True).start()
        yield folder, name
    finally:
        if server is not None:
            if kind in ("hanging up", "silent"):
                server.shutdown(socket.SHUT_RDWR)  # wakes the thread's accept
            server.close()
        shutil.rmtree(folder, ignore_errors=True)


def on_wayland(x, desk, game, name):
    node = desk.wait_for_window(game)
    detail = (f"{node['rect']} in points" if node else
              f"{game.stderr().strip() or 'still running'}; sway: {desk.windows(game.process.pid)}; "
              f"X11: {x.windows(game.process.pid, visible=False)}")
    if not checks.check(node is not None, f"{name}: the window fills sway's output", detail):
        return
    checks.equal(node.get("name"), TITLE, f"{name}: sway names the window by the title")
    checks.equal(x.windows(game.process.pid, visible=False), [], f"{name}: no window on the X server")
    desk.mousemove(*AWAY)
    shot = desk.screenshot_when(menu_ready)
    checks.check(menu_ready(shot), f"{name}: sway shows the menu")
    desk.key("Escape")
    checks.equal(game.wait(), 0, f"{name}: Escape quits with status 0")


def on_x11(x, desk, game, name, caption):
    if not checks.window_shows(game, f"{name}: the window shows on the X server"):
        return
    if desk is not None:
        checks.equal(desk.windows(game.process.pid), [], f"{name}: no window on sway")
    x.mousemove(*AWAY)
    shot = x.screenshot_when(menu_ready)
    checks.check(menu_ready(shot), f"{name}: the X server shows the menu")
    if caption:
        check_x11_caption(x, x.windows(game.process.pid)[0], name)
    x.key("Escape")
    checks.equal(game.wait(), 0, f"{name}: Escape quits with status 0")


def run_case(name, wayland, player_driver, expect, caption=False):
    with contextlib.ExitStack() as stack:
        x = stack.enter_context(h.Xvfb(WIDTH, HEIGHT))
        # Both variables set, SDL_VIDEODRIVER only where the player sets it.
        x.video_driver = None
        desk = None
        env = {}
        if wayland in ("live", "live by path"):
            try:
                desk = stack.enter_context(Sway(WIDTH, HEIGHT))
            except RuntimeError as e:
                print(f"SKIP {name}: {e}", flush=True)
                return False
            env.update(desk.env)
            if wayland == "live by path":
                env["WAYLAND_DISPLAY"] = os.path.join(env["XDG_RUNTIME_DIR"], env["WAYLAND_DISPLAY"])
        else:
            folder, display = stack.enter_context(runtime_dir_with(wayland))
            env.update(XDG_RUNTIME_DIR=folder, WAYLAND_DISPLAY=display)
        if player_driver:
            env["SDL_VIDEODRIVER"] = player_driver
        # As sway's own user where there is one, as on a desktop.
        user = desk.user if desk is not None else None
        game = stack.enter_context(h.Game(binary, assets, x, audio="dummy", user=user, env=env))
        if expect == "wayland":
            on_wayland(x, desk, game, name)
        else:
            on_x11(x, desk, game, name, caption)
    return True


CASES = [
    # name, WAYLAND_DISPLAY, the player's SDL_VIDEODRIVER, where the window goes
    ("a live compositor", "live", None, "wayland"),
    ("a live compositor named by path", "live by path", None, "wayland"),
    ("WAYLAND_DISPLAY naming no socket", "absent", None, "x11"),
    ("WAYLAND_DISPLAY naming a dead socket", "dead", None, "x11"),
    # Both would crash or hang SDL's Wayland driver.
    ("WAYLAND_DISPLAY naming a socket that hangs up", "hanging up", None, "x11"),
    ("WAYLAND_DISPLAY naming a socket that never answers", "silent", None, "x11"),
    ("SDL_VIDEODRIVER=x11 beside a live compositor", "live", "x11", "x11"),
]

skipped = []
for name, wayland, player_driver, expect in CASES:
    if wayland.startswith("live") and no_sway:
        skipped.append(name)
        continue
    if not run_case(name, wayland, player_driver, expect, caption=(wayland == "absent")):
        skipped.append(name)
if skipped and not checks.failures:
    print(f"SKIP {'; '.join(skipped)}: {no_sway or 'sway did not start'}", flush=True)
    print(f"{checks.count} of {checks.count} checks passed", flush=True)
    sys.exit(77)
checks.done()
