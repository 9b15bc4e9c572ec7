"""The web edition in a real headless Chromium, for end-to-end tests that
look at the page as a player would: the page's folder served on loopback,
the browser driven by tests/web/driver.mjs (puppeteer-core over the DevTools
protocol), with input and screenshots as tests/e2e's X server offers them.

    with browser.Page(folder, 1280, 720) as page:
        page.key("Return")
        shot = page.screenshot_when(lambda s: s.pixel(*page.layout.origin(0, 0)) == h.WALL)
        ...

Chromium is the one on the PATH (Debian's chromium) or CHROMIUM, Firefox
likewise (firefox-esr, FIREFOX); the driver's node packages come from
tests/web/package-lock.json (npm ci).
"""

import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import pictures  # noqa: E402
from xserver import SHOT_TIMEOUT, screenshot_when, wait_until  # noqa: E402

# X key names, as the X server's tests use them, in the DevTools' words.
KEYS = {"Return": "Enter", "Escape": "Escape", "Left": "ArrowLeft", "Right": "ArrowRight", "Up": "ArrowUp",
        "Down": "ArrowDown", "space": " ", "KP_Enter": "NumpadEnter"}
# From the page's load to the menu on screen, at the most (the data alone
# is half a megabyte, from loopback).
MENU_TIMEOUT = 60


# The browsers driven, and where each is found: on the PATH, or in the
# variable named, for a browser installed elsewhere.
PROGRAMS = {"chromium": ("chromium", "CHROMIUM"), "firefox": ("firefox-esr", "FIREFOX")}


def program(kind):
    """The program of that browser, or None when there is none."""
    name, variable = PROGRAMS[kind]
    return os.environ.get(variable) or shutil.which(name)


def missing(kind="chromium"):
    """Why the browser tests cannot run here in that browser; None when they can."""
    if not program(kind):
        name, variable = PROGRAMS[kind]
        return f"no {name} on the PATH and {variable} unset"
    if not os.path.isdir(os.path.join(HERE, "node_modules", "puppeteer-core")):
        return "puppeteer-core is not installed in tests/web (npm ci there)"
    return None


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    # The page as any static server hands it out; .wasm with its own type,
    # which browsers need to compile it as it streams in.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Server:
    """A static web server for one folder on 127.0.0.1, on a free port."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class Driver:
    """The node process that drives the browser, one command at a time."""

    def __init__(self, kind):
        self.process = subprocess.Popen(["node", os.path.join(HERE, "driver.mjs"), program(kind), kind], cwd=HERE,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def __call__(self, command, **arguments):
        self.process.stdin.write(json.dumps({"do": command, **arguments}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"the browser's driver ended during {command}")
        answer = json.loads(line)
        if not answer.pop("ok"):
            raise RuntimeError(f"{command}: {answer['error']}")
        return answer

    def close(self):
        try:
            self("quit")
        except (RuntimeError, BrokenPipeError, ValueError):
            pass
        try:
            self.process.stdin.close()
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Page:
    """The game's page in the browser (chromium or firefox) at width × height
    CSS pixels and a device pixel ratio of scale. before is JavaScript run in
    the page before its own. The X server's verbs: key, type, keydown, keyup, hold, click,
    screenshot, screenshot_when; and the page's own: evaluate, resize,
    console (lines so far), errors (the page's uncaught errors)."""

    def __init__(self, folder, width, height, scale=1, before="", kind="chromium"):
        self.folder, self.width, self.height, self.scale, self.before = folder, width, height, scale, before
        self.kind = kind
        self.layout = pictures.Layout(width * scale, height * scale)
        self.work = tempfile.mkdtemp(prefix="plumtide-web-")
        self.shots = 0

    def __enter__(self):
        self.server = Server(self.folder).__enter__()
        self.driver = Driver(self.kind)
        try:
            self.driver("open", url=self.server.url, width=self.width, height=self.height, scale=self.scale,
                        before=self.before)
        except Exception:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.driver.close()
        self.server.__exit__(*exc)
        shutil.rmtree(self.work, ignore_errors=True)

    def key(self, *names):
        for name in names:
            self.driver("key", key=KEYS.get(name, name))

    def type(self, text, delay=30):
        self.driver("type", text=text, delay=delay)

    def keydown(self, name):
        self.driver("down", key=KEYS.get(name, name))

    def keyup(self, name):
        self.driver("up", key=KEYS.get(name, name))

    def click(self, x, y, navigates=False):
        """A left click at device pixel (x, y); navigates: it loads a page, and this waits for it."""
        self.driver("click", x=x / self.scale, y=y / self.scale, navigates=navigates)

    def screenshot(self):
        self.shots += 1
        path = os.path.join(self.work, f"shot{self.shots % 4}.ppm")
        self.driver("shot", path=path)
        with open(path, "rb") as f:
            return pictures.parse_ppm(f.read())

    def screenshot_when(self, predicate, timeout=SHOT_TIMEOUT):
        return screenshot_when(self.screenshot, predicate, timeout)

    def evaluate(self, js):
        return self.driver("eval", js=js)["value"]

    def resize(self, width, height, scale=None):
        self.width, self.height = width, height
        self.scale = self.scale if scale is None else scale
        self.layout = pictures.Layout(width * self.scale, height * self.scale)
        self.driver("resize", width=width, height=height, scale=self.scale)

    def metrics(self):
        """The page's DevTools metrics, such as TaskDuration (its main thread's busy seconds)."""
        return self.driver("metrics")["metrics"]

    def browser_pids(self):
        """The browser's processes: every descendant of the driver."""
        children = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        parent = int(f.read().rsplit(")", 1)[1].split()[1])
                except OSError:
                    continue
                children.setdefault(parent, []).append(int(entry))
        found, todo = [], [self.driver.process.pid]
        while todo:
            pid = todo.pop()
            for child in children.get(pid, []):
                found.append(child)
                todo.append(child)
        return found

    def console(self):
        return [text for _, text in self.driver("log")["console"]]

    def console_errors(self):
        """The console's error lines so far (a file the page could not load among them)."""
        return [text for kind, text in self.driver("log")["console"] if kind == "error"]

    def errors(self):
        return self.driver("log")["errors"]

    def wait_for(self, js, timeout):
        """Waits until the expression is true in the page; whether it became so."""
        return wait_until(lambda: bool(self.evaluate(js)), timeout, interval=0.05)
