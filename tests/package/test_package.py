"""The Debian package as a player and a desktop meet it: built by
tools/package.sh, checked for exactly the files it should carry and by
lintian, installed with dpkg into this machine's own system, started by its
command from another directory under Xvfb, found where the desktop looks,
passed by the desktop and AppStream validators, and removed again.

    python3 tests/package/test_package.py <source-dir>

It also installs the build with `cmake --install` below another prefix
into a staging folder. Installing the package into /usr needs root;
elsewhere that part says so and is left out. It leaves alone a machine that
already has a plumtide package or any file named after it, and removes what
it installed whatever happens meanwhile.
"""

import fcntl
import hashlib
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness as h  # noqa: E402

PACKAGE = "plumtide"
APP_ID = "org.example.plumtide"
DATA_FILES = ["ico.jpg", "bg.jpg", "eat.wav", "power.wav", "ghost.wav", "damage.wav", "win.wav",
              "beep.wav", "background.mp3"]
ICON_SIZES = (48, 64, 128, 256)

COMMAND = "/usr/bin/plumtide"
BINARY = "/usr/libexec/plumtide/plumtide"
DATA_DIR = "/usr/share/plumtide"
LAUNCHER = f"/usr/share/applications/{APP_ID}.desktop"
METAINFO = f"/usr/share/metainfo/{APP_ID}.metainfo.xml"


def icon_path(size):
    return f"/usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"


# Every file the package may carry, with its mode: the binary, the command,
# the nine data files, the launcher, the icons, the metainfo and the
# documentation (lintian's overrides among it). Nothing else.
EXPECTED_FILES = {
    COMMAND: 0o755,
    BINARY: 0o755,
    **{f"{DATA_DIR}/{name}": 0o644 for name in DATA_FILES},
    LAUNCHER: 0o644,
    **{icon_path(size): 0o644 for size in ICON_SIZES},
    METAINFO: 0o644,
    "/usr/share/man/man6/plumtide.6.gz": 0o644,
    "/usr/share/doc/plumtide/copyright": 0o644,
    "/usr/share/doc/plumtide/changelog.gz": 0o644,
    "/usr/share/lintian/overrides/plumtide": 0o644,
}
# Directories that belong to this package alone and must go with it.
OWN_DIRECTORIES = ["/usr/libexec/plumtide", DATA_DIR, "/usr/share/doc/plumtide"]
# Where an install could leave something behind: nothing in them may bear
# the game's name once it is removed.
LOOK_FOR_LEFTOVERS = ["/etc", "/usr/bin", "/usr/games", "/usr/libexec", "/usr/lib/plumtide",
                      "/usr/share/applications", "/usr/share/icons", "/usr/share/metainfo", "/usr/share/man",
                      "/usr/share/doc", "/usr/share/lintian", "/usr/share/plumtide", "/var/lib/dpkg/info"]
# The desktop's icon cache, which dpkg's trigger rewrites on install and removal.
ICON_CACHE = "/usr/share/icons/hicolor/icon-theme.cache"

BUILD_TIMEOUT = 1200   # seconds for configuring, building and packing from scratch
DPKG_TIMEOUT = 300     # for dpkg to get its lock from another install and finish
LOCK = os.path.join(tempfile.gettempdir(), "plumtide-package-test.lock")

WIDTH, HEIGHT = 1280, 1024


def run(*command, timeout=DPKG_TIMEOUT, **options):
    """Runs a command; returns (status, stdout and stderr together)."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            timeout=timeout, **options)
    return result.returncode, result.stdout


def dpkg(*args):
    """Runs dpkg, waiting while another install holds its lock; returns (status, output)."""
    deadline = time.monotonic() + DPKG_TIMEOUT
    while True:
        status, output = run("dpkg", *args)
        if status == 0 or "lock" not in output or time.monotonic() >= deadline:
            return status, output
        time.sleep(2)


def package_status():
    """dpkg's status of the plumtide package: "not-installed" when it has none."""
    status, output = run("dpkg-query", "-W", "-f=${db:Status-Status}", PACKAGE)
    return output.strip() if status == 0 and output.strip() else "not-installed"


def png_size(path):
    """(width, height) from a PNG's header."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def desktop_entry(path):
    """The keys of the [Desktop Entry] group of a .desktop file."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    return entry


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Package:
    """Builds the package and checks the .deb itself, before anything is installed."""

    def __init__(self, source, checks):
        self.source = source
        self.checks = checks
        self.build_dir = os.path.join(source, "build-package")
        self.deb = None

    def build(self):
        status, output = run(os.path.join(self.source, "tools", "package.sh"), self.build_dir, timeout=BUILD_TIMEOUT,
                             cwd=self.source)
        lines = output.strip().splitlines()
        last = lines[-1] if lines else ""
        ok = status == 0 and last.endswith(".deb") and os.path.isfile(last)
        if ok:
            self.deb = last
        return self.checks.check(ok, "tools/package.sh builds the package and names it",
                                 last if ok else f"status {status}; " + " | ".join(lines[-15:]))

    def reproducible(self):
        """The same commit built again in another folder gives the same .deb, to the byte."""
        again = tempfile.mkdtemp(prefix="plumtide-package-again-")
        try:
            status, output = run(os.path.join(self.source, "tools", "package.sh"), again, timeout=BUILD_TIMEOUT,
                                 cwd=self.source)
            lines = output.strip().splitlines()
            second = lines[-1] if status == 0 and lines else ""
            same = bool(second) and os.path.isfile(second) and digest(second) == digest(self.deb)
            self.checks.check(same, "a second build of the commit, in another folder, is the same .deb to the byte",
                              f"{digest(self.deb)[:16]} against {digest(second)[:16] if second else 'no package'}")
        finally:
            shutil.rmtree(again, ignore_errors=True)

    def contents(self):
        """dpkg -c lists exactly the expected files with their modes, owned by root, and only their folders."""
        status, output = run("dpkg", "-c", self.deb)
        if not self.checks.equal(status, 0, "dpkg -c reads the package"):
            return
        files, directories, other, owners = {}, set(), [], set()
        for line in output.splitlines():
            fields = line.split(None, 5)
            if len(fields) < 6:
                other.append(line)
                continue
            mode, owner, path = fields[0], fields[1], "/" + fields[5].lstrip("./").rstrip("/")
            owners.add(owner)
            if mode.startswith("d"):
                directories.add(path)
            elif mode.startswith("-"):
                files[path] = mode
            else:
                other.append(line)
        self.checks.equal(sorted(set(files) - set(EXPECTED_FILES)), [], "no file beyond the expected ones")
        self.checks.equal(sorted(set(EXPECTED_FILES) - set(files)), [], "every expected file is there")
        self.checks.equal(other, [], "no link or special file")
        wrong = [f"{path} {mode}" for path, mode in sorted(files.items())
                 if path in EXPECTED_FILES and mode != stat_text(EXPECTED_FILES[path])]
        self.checks.equal(wrong, [], "programs are 0755 and every other file 0644")
        self.checks.equal(owners, {"root/root"}, "root owns everything")
        folders = {os.path.dirname(path) for path in EXPECTED_FILES}
        needed = {f for folder in folders for f in ancestors(folder)}
        self.checks.equal(sorted(directories - needed), [], "no folder beyond those of the files")

    def versions(self):
        """The package's version is also the metainfo's newest release."""
        status, version = run("dpkg-deb", "-f", self.deb, "Version")
        with open(os.path.join(self.source, "packaging", f"{APP_ID}.metainfo.xml"), encoding="utf-8") as f:
            release = re.search(r'<release version="([^"]+)"', f.read())
        self.checks.equal(release.group(1) if release else None, version.strip(),
                          "the metainfo's newest release is the package's version")

    def lintian(self):
        """lintian reports nothing, down to its informational, pedantic and experimental tags.

        The package's own overrides (with their reasons) still apply.
        """
        status, output = run("lintian", "--display-info", "--display-experimental", "--pedantic",
                             "--fail-on", "error,warning,info,pedantic,experimental", self.deb, timeout=600)
        tags = [line for line in output.splitlines() if re.match(r"^[EWIPX]: ", line)]
        self.checks.check(status == 0 and not tags, "lintian finds nothing in the package",
                          f"status {status}; " + " | ".join(tags))


def stat_text(mode):
    """A file mode as ls and dpkg -c show it, e.g. -rwxr-xr-x."""
    bits = "rwxrwxrwx"
    return "-" + "".join(bits[i] if mode & (1 << (8 - i)) else "-" for i in range(9))


def ancestors(folder):
    """The folder and every folder above it, up to (not including) /."""
    found = []
    while folder not in ("/", ""):
        found.append(folder)
        folder = os.path.dirname(folder)
    return found


def check_installed(source, checks):
    """What the installed package puts where the desktop and a user look."""
    checks.equal(package_status(), "installed", "dpkg lists the package as installed")
    checks.equal(shutil.which("plumtide"), COMMAND, "plumtide is a command on the PATH")
    for name in DATA_FILES:
        path = f"{DATA_DIR}/{name}"
        checks.check(os.path.isfile(path) and same_bytes(path, os.path.join(source, "assets", name)),
                     f"{path} is the tree's own {name}")

    if os.path.isfile(ICON_CACHE):
        checks.check(cache_names_the_game(), "the desktop's icon cache has taken in the icon")
    checks.check(os.path.isfile(LAUNCHER), f"the launcher is in {os.path.dirname(LAUNCHER)}")
    entry = desktop_entry(LAUNCHER)
    exec_word = entry.get("Exec", "").split(" ")[0]
    checks.equal(shutil.which(exec_word), COMMAND, "the launcher's Exec runs the command")
    checks.equal(entry.get("Icon"), APP_ID, "the launcher names the icon by the application's id")
    checks.equal(entry.get("Terminal"), "false", "the launcher opens no terminal")
    checks.equal(entry.get("Categories"), "Game;ArcadeGame;", "the launcher's categories")
    for key in ("Name", "Comment"):
        checks.check(entry.get(key), f"the launcher has a {key}", entry.get(key, "missing"))
    for size in ICON_SIZES:
        path = icon_path(size)
        checks.equal(png_size(path) if os.path.isfile(path) else None, (size, size),
                     f"a {size} × {size} PNG icon in hicolor's {size}x{size}/apps")
    with open(METAINFO, encoding="utf-8") as f:
        metainfo = f.read()
    checks.check(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>' in metainfo
                 and f"<id>{APP_ID}</id>" in metainfo, "the metainfo's id and launchable match the launcher")
    status, output = run("man", "-w", "plumtide")
    checks.equal(output.strip(), "/usr/share/man/man6/plumtide.6.gz", "man finds the manual")

    status, output = run("desktop-file-validate", LAUNCHER)
    checks.check(status == 0 and not output.strip(), "desktop-file-validate passes the launcher",
                 f"status {status}; {output.strip()}")
    status, output = run("appstreamcli", "validate", "--no-net", "--pedantic", METAINFO)
    checks.check(status == 0, "appstreamcli validate --no-net passes the metainfo",
                 " | ".join(output.strip().splitlines()))


def menu_samples():
    """Screen pixels no menu text or button covers: the corners and the side margins."""
    points = [(0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1)]
    for fy in (0.1, 0.3, 0.5, 0.7, 0.9):
        for fx in (0.02, 0.1, 0.9, 0.98):
            points.append((int(fx * WIDTH), int(fy * HEIGHT)))
    return points


def menu_matches(shot, background):
    """Whether every sample shows the stretched background, within the JPEG decoders' ±2."""
    return all(all(abs(a - b) <= 2 for a, b in zip(shot.pixel(x, y),
                                                   h.stretched_pixel(background, x, y, WIDTH, HEIGHT)))
               for x, y in menu_samples())


def check_game_starts(checks):
    """`plumtide` started from / runs the game in its data folder: the menu shows, Escape exits 0."""
    background = h.load_picture(f"{DATA_DIR}/bg.jpg")
    folder = tempfile.mkdtemp(prefix="plumtide-package-")
    try:
        # Started the way a shell in / would start it, through the PATH.
        starter = os.path.join(folder, "from-root")
        with open(starter, "w") as f:
            f.write("#!/bin/sh\ncd / && exec plumtide\n")
        os.chmod(starter, 0o755)
        with h.Xvfb(WIDTH, HEIGHT) as x, h.Game(starter, None, x, audio="dummy") as game:
            if not checks.window_shows(game, "plumtide started from / opens its window"):
                return
            pid = game.process.pid
            # exec all the way down, so the window's process is the one started.
            checks.equal(os.readlink(f"/proc/{pid}/exe"), BINARY, "the started process is the installed game")
            checks.equal(os.readlink(f"/proc/{pid}/cwd"), DATA_DIR, "the game runs in its data folder")
            shot = x.screenshot_when(lambda s: menu_matches(s, background))
            for px, py in menu_samples():
                checks.color(shot, px, py, h.stretched_pixel(background, px, py, WIDTH, HEIGHT),
                              "the menu shows the stretched background", tolerance=2)
            x.key("Escape")
            checks.equal(game.wait(), 0, "Escape quits with status 0 through the command")
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    # A start that fails hands its status through too: without a display
    # the command ends as the game itself does.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env["SDL_AUDIODRIVER"] = "dummy"
    ended = [subprocess.run([program], cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, timeout=h.WINDOW_TIMEOUT)
             for program, folder in (("plumtide", "/"), (BINARY, DATA_DIR))]
    command, game = ended
    checks.check(command.returncode == game.returncode != 0,
                 "without a display the command ends with the game's own non-zero status",
                 f"command {command.returncode}, game {game.returncode}; "
                 f"stderr: {command.stderr.strip().replace(chr(10), ' | ')}")


def named_after_the_game():
    """Paths in the places an install touches whose name contains the game's."""
    found = []
    for top in LOOK_FOR_LEFTOVERS:
        for folder, dirs, files in os.walk(top):
            found += [os.path.join(folder, name) for name in dirs + files
                      if PACKAGE in name.lower() or APP_ID in name]
    return sorted(found)


def cache_names_the_game():
    with open(ICON_CACHE, "rb") as f:
        return APP_ID.encode() in f.read()


def check_removed(checks, had_icon_cache):
    checks.equal(package_status(), "not-installed", "after purging, dpkg knows no plumtide package")
    left = [path for path in [*EXPECTED_FILES, *OWN_DIRECTORIES] if os.path.lexists(path)]
    checks.equal(left, [], "after purging, none of its files or folders is left")
    checks.equal(named_after_the_game(), [], "after purging, nothing named after the game is left")
    if had_icon_cache:
        checks.check(os.path.isfile(ICON_CACHE) and not cache_names_the_game(),
                     "after purging, the icon cache no longer names the icon")


def check_prefix(build, source, checks):
    """cmake --install honors another prefix and DESTDIR, and what it installs needs nothing of the tree."""
    prefix = "/opt/plumtide-elsewhere"
    stage = tempfile.mkdtemp(prefix="plumtide-stage-")
    try:
        status, output = run("cmake", "--install", build, "--prefix", prefix, "--strip",
                             env=dict(os.environ, DESTDIR=stage), timeout=300)
        if not checks.check(status == 0, f"cmake --install --prefix {prefix} with DESTDIR",
                            output.strip().splitlines()[-1] if output.strip() else ""):
            return
        installed = sorted("/" + os.path.relpath(os.path.join(folder, name), stage)
                           for folder, _, names in os.walk(stage) for name in names)
        expected = sorted(path.replace("/usr", prefix, 1) for path in EXPECTED_FILES if "/lintian/" not in path)
        checks.equal(sorted(set(installed) ^ set(expected)), [],
                     "below another prefix: the same files, without lintian's overrides")

        def text(path):
            with open(stage + prefix + path, "rb") as f:
                return f.read().decode("utf-8")

        command = text("/bin/plumtide")
        checks.check(f"cd '{prefix}/share/plumtide'" in command and f"exec '{prefix}/libexec/plumtide/plumtide'"
                     in command, "the command starts the game of that prefix in its data folder", command)
        checks.equal(desktop_entry(f"{stage}{prefix}/share/applications/{APP_ID}.desktop").get("Exec"),
                     f"{prefix}/bin/plumtide", "the launcher runs the command of that prefix")
        status, manual = run("gzip", "-dc", f"{stage}{prefix}/share/man/man6/plumtide.6.gz")
        checks.check(f"{prefix}/share/plumtide" in manual, "the manual names the data folder of that prefix")
        leaks = []
        for path in installed:
            with open(stage + path, "rb") as f:
                content = f.read()
            if any(folder.encode() in content for folder in (source, build, stage)):
                leaks.append(path)
        checks.equal(leaks, [], "no installed file names the source tree, the build or the staging folder")
    finally:
        shutil.rmtree(stage, ignore_errors=True)


def install_and_run(package, source, checks):
    """Installs the package into this system, checks it as the desktop and a player meet it, and purges it."""
    status = package_status()
    there = named_after_the_game()
    if status != "not-installed" or there:
        print(f"skip: this machine already has plumtide (package status {status!r}; files: {there or 'none'}), "
              "so the package is not installed over it. Remove it (dpkg --purge plumtide) to run this part")
        return
    had_icon_cache = os.path.isfile(ICON_CACHE)
    # A stop from outside (a timeout) still removes the package.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped from outside"))
    try:
        code, output = dpkg("-i", package.deb)
        if checks.check(code == 0, "dpkg -i installs the package", output.strip().replace("\n", " | ")):
            check_installed(source, checks)
            check_game_starts(checks)
    finally:
        code, output = dpkg("--purge", PACKAGE)
        checks.check(code == 0, "dpkg --purge removes it", output.strip().replace("\n", " | "))
        check_removed(checks, had_icon_cache)


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} <source-dir>")
    source = os.path.abspath(sys.argv[1])
    if not all(shutil.which(tool) for tool in ("dpkg", "dpkg-shlibdeps", "lintian")):
        print("skip: the package test needs a Debian system with dpkg-dev and lintian (tools/setup.sh --tests)")
        return 0

    # Two runs at once would share the build folder and the system; one at a time.
    # Read-only, so that anyone may take the lock whoever made the file.
    lock = os.open(LOCK, os.O_RDONLY | os.O_CREAT, 0o644)
    fcntl.flock(lock, fcntl.LOCK_EX)
    checks = h.Checks()
    package = Package(source, checks)
    if package.build():
        package.reproducible()
        package.contents()
        package.versions()
        package.lintian()
        check_prefix(package.build_dir, source, checks)
        if os.geteuid() == 0:
            install_and_run(package, source, checks)
        else:
            print("skip: installing the package with dpkg -i needs root; run the test as root to include it")
    checks.done()


if __name__ == "__main__":
    sys.exit(main())
