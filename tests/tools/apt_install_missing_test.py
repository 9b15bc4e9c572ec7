#!/usr/bin/env python3
"""tools/apt-install-missing.sh and tools/setup.sh through it, against stand-ins
for dpkg-query, apt-get, sudo and id that log what they were asked.

Usage: apt_install_missing_test.py SOURCE_ROOT
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv[1]).resolve()

STUBS = {
    # Installed are the packages named in INSTALLED (one a line).
    "dpkg-query": 'p="${@: -1}"; grep -qxF "$p" "$STUB_DIR/installed" && printf "install ok installed"; exit 0',
    "apt-get": 'echo "${SUDOED:-} apt-get $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >>"$STUB_DIR/log"',
    "sudo": 'SUDOED=sudo "$@"',
    "id": 'echo "$STUB_UID"',
}


def run(command, installed, uid):
    """Runs command with the stand-ins first on PATH; returns the apt-get calls, one a line."""
    with tempfile.TemporaryDirectory() as d:
        stubs = pathlib.Path(d)
        for name, body in STUBS.items():
            (stubs / name).write_text(f"#!/usr/bin/env bash\n{body}\n")
            (stubs / name).chmod(0o755)
        (stubs / "installed").write_text("".join(p + "\n" for p in installed))
        (stubs / "log").write_text("")
        env = dict(os.environ, PATH=f"{stubs}:{os.environ['PATH']}", STUB_DIR=str(stubs), STUB_UID=str(uid))
        env.pop("DEBIAN_FRONTEND", None)
        subprocess.run(command, cwd=ROOT, env=env, check=True, stdout=subprocess.DEVNULL)
        return (stubs / "log").read_text().splitlines()


class AptInstallMissing(unittest.TestCase):
    def test_installs_only_what_is_missing_after_an_update(self):
        # (installed, uid, the apt-get calls wanted)
        cases = [
            (["a", "b", "c"], 0, []),
            (["b"], 0, [" apt-get update DEBIAN_FRONTEND=",
                        " apt-get install -y --no-install-recommends a c DEBIAN_FRONTEND=noninteractive"]),
            ([], 1000, ["sudo apt-get update DEBIAN_FRONTEND=",
                        "sudo apt-get install -y --no-install-recommends a b c DEBIAN_FRONTEND=noninteractive"]),
        ]
        for installed, uid, want in cases:
            with self.subTest(installed=installed, uid=uid):
                self.assertEqual(run(["tools/apt-install-missing.sh", "a", "b", "c"], installed, uid), want)

    def test_setup_asks_for_every_package_it_lists(self):
        calls = run(["tools/setup.sh", "--tests", "--no-build"], [], 0)
        self.assertEqual(len(calls), 2, calls)
        self.assertEqual(calls[0], " apt-get update DEBIAN_FRONTEND=")
        asked = calls[1].split()
        for p in ("libsdl2-dev", "cmake", "xvfb", "libgtest-dev", "wine"):
            self.assertIn(p, asked)

    def test_setup_with_all_installed_installs_nothing(self):
        everything = run(["tools/setup.sh", "--tests", "--no-build"], [], 0)[1].split()[4:-1]
        self.assertEqual(run(["tools/setup.sh", "--tests", "--no-build"], everything, 0), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
