#!/usr/bin/env python3
"""Runs clang-tidy with the committed .clang-tidy over every source of src/
that a build compiles, whatever system it is for, and fails on the first
message.

    tools/tidy.py BUILD_DIRECTORY [--jobs N]

The files and their flags come from the build's compile_commands.json. A
cross build (the Windows build's MinGW-w64 g++, the web build's em++) is
read as its own compiler reads it: clang-tidy is told the compiler's target
and given the C++ library headers that compiler uses, which clang would not
find on its own. Everything clang-tidy says is shown but its count of the
warnings it hid in system headers.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# What clang-tidy prints on standard error for every file: the warnings of
# system headers, which it does not show.
HIDDEN_COUNT = re.compile(r"^\d+ warnings? generated\.$")


def entries(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    src = os.path.join(ROOT, "src") + os.sep
    found = {}
    for e in commands:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if path.startswith(src):
            arguments = e.get("arguments") or shlex.split(e["command"])
            found[path] = arguments[0]
    return found


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def header_dirs(compiler):
    """The folders the compiler searches for <...> headers, in order."""
    out = run([compiler, "-E", "-x", "c++", "-v", "-"], input="").stderr
    lines = out.splitlines()
    try:
        start = lines.index("#include <...> search starts here:") + 1
        end = lines.index("End of search list.")
    except ValueError:
        return []
    return [os.path.normpath(line.strip()) for line in lines[start:end]]


def cross_arguments(compiler):
    """What clang-tidy needs to read the files as this compiler does; none
    for the machine's own compiler."""
    target = run([compiler, "-dumpmachine"]).stdout.strip()
    own = run(["c++", "-dumpmachine"]).stdout.strip()
    if not target or target == own:
        return []
    args = [f"--extra-arg-before=--target={target}"]
    dirs = header_dirs(compiler)
    if "emscripten" in target:
        # Emscripten's own sysroot: its libc++ and the compatibility headers,
        # and the version it defines.
        sysroot = next((d[: -len("/include")] for d in dirs if d.endswith("/sysroot/include")), None)
        if sysroot:
            args.append(f"--extra-arg=--sysroot={sysroot}")
        args += [f"--extra-arg=-isystem{d}" for d in dirs if d.endswith(("/include/compat", "/c++/v1"))]
        macros = run([compiler, "-dM", "-E", "-x", "c++", "-"], input="").stdout
        for m in re.finditer(r"^#define (__EMSCRIPTEN_(?:major|minor|tiny)__) (\d+)$", macros, re.M):
            args.append(f"--extra-arg=-D{m.group(1)}={m.group(2)}")
    else:
        # GCC's own C++ library for the target, in place of the host's.
        args.append("--extra-arg=-nostdinc++")
        args += [f"--extra-arg=-isystem{d}" for d in dirs if "/include/c++" in d]
    return args


def tidy(build, path, extra):
    result = run(["clang-tidy", "-p", build, "--quiet", *extra, path])
    said = [line for line in (result.stdout + result.stderr).splitlines()
            if line.strip() and not HIDDEN_COUNT.match(line.strip())]
    return path, result.returncode, said


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    build = os.path.realpath(args.build)
    files = entries(build)
    if not files:
        print(f"tidy: {build} compiles no source of src/", file=sys.stderr)
        return 1
    extras = {c: cross_arguments(c) for c in set(files.values())}
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        work = [pool.submit(tidy, build, path, extras[compiler]) for path, compiler in sorted(files.items())]
        for done in work:
            path, code, said = done.result()
            if code != 0 or said:
                failed += 1
                print(f"== {os.path.relpath(path, ROOT)} (clang-tidy status {code})")
                print("\n".join(said))
    print(f"tidy: {len(files)} sources of {os.path.relpath(build, ROOT)}, {failed} with messages")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
