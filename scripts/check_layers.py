#!/usr/bin/env python3
"""Fails when an #include line points up a layer.

    scripts/check_layers.py [SOURCE_DIR]

The platform's parts lie in this order, each using only the parts below it:

    user -> gdi -> kernel -> backend        sound -> kernel, backend        auth -> backend

platform/testing (test support) stands above them all. Unit tests beside a part's code may
also use the test support. The saver's folders include only win16.h, resources/resource.h
and the saver's own headers; its pure model (the polygon trails and the shared colour
triple) includes nothing but other pure headers and the C library.
"""
import pathlib
import re
import sys

PLATFORM_BELOW = {
    "backend": set(),
    "kernel": {"backend"},
    "gdi": {"kernel", "backend"},
    "user": {"gdi", "kernel", "backend"},
    "sound": {"kernel", "backend"},
    "auth": {"backend"},
    "testing": {"user", "gdi", "kernel", "backend", "sound"},
}
SAVER_FOLDERS = {"host", "animation", "settings", "password", "shared", "hack"}
SAVER_ALLOWED = {"win16.h", "resources/resource.h"}
PURE_FILES = {"animation/polygon_model.h", "animation/polygon_model.cpp", "shared/colour_triple.h"}
PURE_SYSTEM = {"stdint.h", "cstdint", "string.h", "cstring", "stddef.h", "cstddef"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_SUFFIXES = {".h", ".cpp"}


def is_test(path):
    name = path.name
    return name.endswith("_test.cpp") or name.endswith("_test_support.h")


def platform_problems(path, part, quoted):
    folder = quoted.split("/", 1)[0]
    if quoted == "win16.h" or folder == part:
        return None
    if folder in PLATFORM_BELOW[part]:
        return None
    if folder == "testing" and is_test(path):
        return None
    if folder in PLATFORM_BELOW:
        return f"platform/{part} reaches up to {folder}"
    return f"platform/{part} includes {quoted}, which is no part of the platform below it"


def saver_problems(relative, quoted):
    if relative in PURE_FILES:
        if quoted not in PURE_FILES:
            return "the pure model includes more than pure headers"
        return None
    if quoted in SAVER_ALLOWED or quoted.split("/", 1)[0] in SAVER_FOLDERS:
        return None
    return f"the saver includes {quoted}: only win16.h, resources/resource.h and its own headers"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = []
    checked = 0
    tops = [root / "platform"] + [root / folder for folder in sorted(SAVER_FOLDERS)]
    files = sorted(p for top in tops if top.is_dir() for p in top.rglob("*"))
    for path in files:
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        parts = relative.split("/")
        if parts[0] == "platform" and len(parts) > 2 and parts[1] in PLATFORM_BELOW:
            kind, part = "platform", parts[1]
        elif parts[0] in SAVER_FOLDERS and not is_test(path):
            kind, part = "saver", parts[0]
        elif relative == "platform/include/win16.h":
            kind, part = "win16", None
        else:
            continue
        checked += 1
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            if bracket == "<":
                if relative in PURE_FILES and name not in PURE_SYSTEM:
                    problem = f"the pure model includes <{name}>"
                elif kind == "saver" and name in {"SDL.h", "X11/Xlib.h"}:
                    problem = f"the saver includes <{name}>"
                else:
                    problem = None
            elif kind == "platform":
                problem = platform_problems(path, part, name)
            elif kind == "saver":
                problem = saver_problems(relative, name)
            else:
                problem = f"win16.h includes {name}"
            if problem:
                problems.append(f"{relative}:{number}: {problem}")
    for problem in problems:
        print(problem)
    if checked == 0:
        print(f"no source files found under {root}")
        return 1
    if problems:
        print(f"{len(problems)} include lines point up a layer")
        return 1
    print(f"{checked} files: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
