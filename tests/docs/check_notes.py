#!/usr/bin/env python3
"""Holds docs/ARCHITECTURE.md to the tree it describes.

- Every file or folder the notes name in backticks exists.
- Every symbol they name in backticks (a class, function, macro or unit) appears in the
  tree's code or build files, so a rename or a removal that leaves the notes behind fails.
- Every room of the build (a folder the top-level CMakeLists.txt adds) is described in the
  notes' Rooms picture, and every room the picture names is one of the build's.
- The notes stay readable in one sitting: at most 30,000 bytes.
- Each of the system calls below is made in its one home only, the unit the notes name for that
  job ("One way for each thing"), so a second way cannot creep in unnoticed.

Usage: check_notes.py ROOT. Prints each fault on a line of its own; exit code 1 if any.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
NOTES = os.path.join(ROOT, "docs", "ARCHITECTURE.md")
MAX_BYTES = 30000

# Text files whose words count as the tree's symbols.
CODE_SUFFIXES = (".h", ".cpp", ".c", ".cmake", ".txt", ".py", ".sh", ".def", ".in", ".json")
# Names that are no file of the tree: build folders, paths on other machines.
NOT_IN_TREE = ("build/", "~", "/usr/", "http")

faults = []

# System calls with one home each in the library's code (folders of the library, not tests,
# benchmarks or tools): the call's name -> the file that alone may make it.
ONE_HOME = {
    "SetCapture": "window/WindowScopes_win.h",
    "ReleaseCapture": "window/WindowScopes_win.h",
    "GetProcAddress": "base/EntryLookup_win.h",
    "LoadLibrary": "base/EntryLookup_win.h",
    "LoadLibraryA": "base/EntryLookup_win.h",
    "LoadLibraryW": "base/EntryLookup_win.h",
    "LoadLibraryExA": "base/EntryLookup_win.h",
    "LoadLibraryExW": "base/EntryLookup_win.h",
    "SetTimer": "controls/ExtCtrls_win.cpp",
    "CreateSolidBrush": "controls/Controls_win.cpp",
    "GetTickCount": "net/SteadyClock_win.cpp",
    "GetTickCount64": "net/SteadyClock_win.cpp",
    "MultiByteToWideChar": "window/TextCodes_win.cpp",
    "WideCharToMultiByte": "window/TextCodes_win.cpp",
}
NOT_LIBRARY = ("tests/", "bench/", "tools/", "demo/", "docs/", "cmake/")


def tracked_files():
    try:
        out = subprocess.run(["git", "ls-files"], cwd=ROOT, capture_output=True, text=True, check=True).stdout
        return [f for f in out.splitlines() if os.path.exists(os.path.join(ROOT, f))]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, dirs, names in os.walk(ROOT):
            dirs[:] = [d for d in dirs if d not in (".git", "build")]
            files += [os.path.relpath(os.path.join(folder, n), ROOT) for n in names]
        return files


def main():
    with open(NOTES, "rb") as f:
        raw = f.read()
    if len(raw) > MAX_BYTES:
        faults.append(f"docs/ARCHITECTURE.md has {len(raw)} bytes, more than {MAX_BYTES}")
    notes = raw.decode("utf-8")

    files = tracked_files()
    stems = set()
    names = set()
    for f in files:
        base = os.path.basename(f)
        names.add(base)
        stems.add(os.path.splitext(base)[0])
    words = set()
    for f in files:
        if f.endswith(CODE_SUFFIXES) and not f.startswith("docs/"):
            with open(os.path.join(ROOT, f), encoding="utf-8", errors="replace") as src:
                words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", src.read()))

    for token in sorted(set(re.findall(r"`([^`\n]+)`", notes))):
        check_token(token, files, names, stems, words)
    check_rooms(notes)
    check_one_home(files)

    for fault in faults:
        print(fault)
    if not faults:
        print("the notes name only what exists, and every room")
    return 1 if faults else 0


def check_token(token, files, names, stems, words):
    if " " in token or token.startswith(("-", ".", "#", "\"")) or any(c in token for c in "<>*$=%"):
        return  # a command, an option, a message text: no name of the tree
    path = re.sub(r"\.\*$", "", token)
    if "/" in path:
        if path.startswith(NOT_IN_TREE):
            return
        where = os.path.join(ROOT, path.rstrip("/"))
        if path.endswith("/") and not os.path.isdir(where):
            faults.append(f"the notes name the folder `{token}`, which does not exist")
        elif not path.endswith("/") and not os.path.exists(where) and not any(
                f == path or f.startswith(path + ".") for f in files):
            faults.append(f"the notes name `{token}`, which is no file of the tree")
        return
    if token.lower().endswith((".dll", ".exe")):
        return  # a program or library of the system or the host, found at run time
    if re.fullmatch(r"[A-Za-z0-9_]+\.[A-Za-z0-9.]+", token):
        if token not in names and token.split(".")[0] not in stems:
            faults.append(f"the notes name the file `{token}`, which is in no folder of the tree")
        return
    symbol = re.sub(r"\(.*\)$", "", token)
    if re.fullmatch(r"[A-Za-z_~][A-Za-z0-9_]*(::[A-Za-z_~][A-Za-z0-9_]*)*", symbol):
        for part in symbol.split("::"):
            part = part.lstrip("~")
            if part not in words and part not in stems:
                faults.append(f"the notes name `{token}`, but `{part}` is in no code of the tree")


def check_rooms(notes):
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        top = f.read()
    listed = re.search(r"foreach\(dir ([^)]*)\)", top)
    if not listed:
        faults.append("the top-level CMakeLists.txt lists no folders (foreach(dir ...))")
        return
    rooms = [d for d in listed.group(1).split() if "/" not in d and d not in ("tests", "bench")]
    picture = re.search(r"## Rooms\n.*?```\n(.*?)```", notes, re.S)
    if not picture:
        faults.append("the notes have no picture of the rooms (a code block under '## Rooms')")
        return
    drawn = re.findall(r"^([a-z][a-z0-9_]*)/ ", picture.group(1), re.M)
    for room in rooms:
        if room not in drawn:
            faults.append(f"the room `{room}/` is built but missing from the notes' picture of the rooms")
        elif f"`{room}/` —" not in notes:
            faults.append(f"the room `{room}/` has no paragraph of its own (\"`{room}/` — ...\")")
    for room in drawn:
        if room not in rooms and not os.path.isdir(os.path.join(ROOT, room)):
            faults.append(f"the notes' picture names the room `{room}/`, which does not exist")


def check_one_home(files):
    calls = re.compile(r"\b(" + "|".join(sorted(ONE_HOME, key=len, reverse=True)) + r")\s*\(")
    for f in files:
        if not f.endswith((".h", ".cpp")) or f.startswith(NOT_LIBRARY) or "/" not in f:
            continue
        with open(os.path.join(ROOT, f), encoding="utf-8", errors="replace") as src:
            for number, line in enumerate(src, 1):
                code = line.split("//", 1)[0]
                for call in calls.findall(code):
                    if f != ONE_HOME[call]:
                        faults.append(f"{f}:{number} calls {call}, whose one home is {ONE_HOME[call]}")


if __name__ == "__main__":
    sys.exit(main())
