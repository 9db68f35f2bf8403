#!/usr/bin/env python3
"""What QZUserSysLogin.dll is made of, read from the linker map its link writes
(build/<preset>/QZUserSysLogin.map): the file's size against the goal, the biggest
contributors by origin and kind (the library's code, its unwind tables, zlib, the C++
runtime, the unwinder, resources, relocations...), and the library's code by namespace, so
that the next growth shows where it comes from. Prints figures; judges nothing.

Usage: dllsize.py PRESET DLL MAP [GOAL_BYTES]
"""
import collections
import os
import re
import sys

# Origins, by the input file a section came from. The library's own code is what the build
# tree holds (paths relative to it) and what GCC's link-time optimisation made of it.
ORIGINS = (
    ("zlib", re.compile(r"/libz\.a\(")),
    ("C++ runtime", re.compile(r"/libstdc\+\+\.a\(|/libsupc\+\+\.a\(")),
    ("unwinder", re.compile(r"/libgcc_eh\.a\(")),
    ("compiler helpers", re.compile(r"/libgcc\.a\(")),
    ("C runtime", re.compile(r"/(libmingw32|libmingwex|libmsvcrt|libmoldname|libpthread)\.a\(|/(dllcrt2|crtbegin|crtend)\.o$")),
)
SYSTEM_IMPORT_LIBRARY = re.compile(r"^/.*/lib\w+\.a\(")

# Kinds, by output section and input section name.
# The unwind tables are .eh_frame (32-bit, DWARF) or .pdata and .xdata (64-bit, SEH).
KINDS = {".text": "code", ".rdata": "read-only data", ".data": "data", ".eh_frame": "unwind tables",
         ".pdata": "unwind tables", ".xdata": "unwind tables",
         ".rsrc": "resources", ".reloc": "relocations", ".idata": "import tables", ".edata": "export table",
         ".CRT": "start-up tables", ".tls": "thread-local data"}


def sections(map_text):
    """(output section, input section, size, file) of every input section laid out."""
    lines = map_text.split("\n")
    start = next((i for i, line in enumerate(lines) if line.startswith("Linker script and memory map")), None)
    if start is None:
        raise SystemExit("dllsize: no memory map in the map file")
    out = None
    pending = None
    for line in lines[start + 1:]:
        m = re.match(r"^(\.\S+)(\s+0x[0-9a-f]+\s+0x[0-9a-f]+)?\s*$", line)
        if m:
            out = m.group(1)
            pending = None
            continue
        if not line.startswith(" ") or out is None:
            continue
        m = re.match(r"^ (\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if m:
            yield out, m.group(1), int(m.group(2), 16), m.group(3).strip()
            pending = None
            continue
        m = re.match(r"^ (\S+)\s*$", line)
        if m and not line.startswith("  "):
            pending = m.group(1)
            continue
        if pending:
            m = re.match(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if m:
                yield out, pending, int(m.group(1), 16), m.group(2).strip()
            pending = None


def origin(out, path):
    if out == ".rsrc":
        return "the library"
    if out == ".reloc":
        return "the linker"
    for name, pattern in ORIGINS:
        if pattern.search(path):
            return name
    if ".ltrans" in path or not path.startswith("/"):
        return "the library"
    if SYSTEM_IMPORT_LIBRARY.search(path):
        return "system DLL imports"
    return "C runtime"


def kind(out, name):
    if name.startswith(".gcc_except_table"):
        return "exception tables"
    return KINDS.get(out, out)


def namespace(name):
    """The outer namespace of a code section's function, from its mangled name."""
    symbol = name.split("$", 1)[1] if "$" in name else re.sub(r"^\.text(\.\w+)*?\.(?=_)", "", name)
    symbol = symbol.lstrip("_")
    symbol = "_" + symbol if symbol.startswith("Z") else symbol
    if symbol.startswith(("_ZNSt", "_ZNKSt", "_ZSt", "_ZNSa", "_ZNSs", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx")):
        return "std"
    m = re.match(r"^_ZN[KVRO]*(?:St)?(\d+)", symbol)
    if m:
        length = int(m.group(1))
        at = m.end()
        return symbol[at:at + length]
    if re.match(r"^_Z(?:\d|L\d)", symbol):
        return "(global functions)"
    if symbol.startswith(("_ZT", "_ZGV", "_ZZ")):
        return "(runtime type data)"
    if symbol.startswith("_Z"):
        return "(other C++)"
    return "(plain C names)"


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    preset, dll, map_path = sys.argv[1:4]
    goal = int(sys.argv[4]) if len(sys.argv) > 4 else 307200
    size = os.path.getsize(dll)
    spare = goal - size
    verdict = f"{spare} B to spare" if spare >= 0 else f"{-spare} B over"
    print(f"{preset}_dll_size_bytes {size} ({size // 1024} KiB; goal <= {goal} B, {verdict})")
    if not os.path.exists(map_path):
        print(f"{preset}: no linker map at {map_path}; the contributors are not known")
        return 1
    if os.path.getmtime(map_path) < os.path.getmtime(dll) - 60:
        print(f"{preset}: the linker map is older than the DLL; figures below may be stale")
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    by_part = collections.Counter()
    by_namespace = collections.Counter()
    for out, name, bytes_, path in sections(text):
        if out == ".bss" or bytes_ == 0:
            continue  # no bytes in the file
        who = origin(out, path)
        what = kind(out, name)
        by_part[(who, what)] += bytes_
        if who == "the library" and what == "code":
            by_namespace[namespace(name)] += bytes_
    total = sum(by_part.values())
    print(f"{preset}_dll_biggest (of {total} B laid out; the rest is headers and alignment):")
    for (who, what), bytes_ in by_part.most_common(5):
        print(f"  {bytes_:>7} B  {who}: {what} ({100 * bytes_ / size:.1f}%)")
    code = sum(by_namespace.values())
    print(f"{preset}_dll_library_code_by_namespace (of {code} B):")
    for name, bytes_ in by_namespace.most_common(5):
        print(f"  {bytes_:>7} B  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
