#!/usr/bin/env python3
"""Reads an MSVC import library as MSVC's linker does and checks that it imports
QZUserSysLogin.dll's one export: check_import_lib.py QZUserSysLogin.lib x86|x64

- an archive whose linker member (the symbol directory) names the import descriptor, the
  null descriptor, the null thunk, the call symbol and its __imp_ pointer;
- a COFF short import member for the call symbol (32-bit: _ActiveLogin@0, the header's
  stdcall name; 64-bit: ActiveLogin), of code type, whose name type makes the linker import
  the name ActiveLogin from QZUserSysLogin.dll, as the DLL exports it;
- every other member a COFF object of the same machine.
Exit 0 and one line of findings when all holds; 1 and the first difference otherwise.
check_archive.py calls check() on the archive's libraries."""
import struct
import sys

DLL = "QZUserSysLogin.dll"
EXPORT = "ActiveLogin"
MACHINES = {"x86": 0x014C, "x64": 0x8664}
# IMPORT_OBJECT_NAME_TYPE: how the imported name follows from the symbol.
NAME_TYPES = {0: "ordinal", 1: "name", 2: "name without prefix", 3: "undecorated name"}


class Mismatch(Exception):
    pass


def fail(message):
    raise Mismatch(message)


def members(data):
    """(name, body) of each archive member, the long names resolved."""
    if not data.startswith(b"!<arch>\n"):
        fail("not an archive (no !<arch> signature)")
    pos, longnames, out = 8, b"", []
    while pos < len(data):
        header = data[pos:pos + 60]
        if len(header) < 60 or header[58:60] != b"`\n":
            fail(f"broken member header at offset {pos}")
        raw = header[:16].decode("ascii").rstrip(" ")
        size = int(header[48:58].decode("ascii").strip())
        body = data[pos + 60:pos + 60 + size]
        if raw == "//":
            longnames = body
        if raw.startswith("/") and raw[1:].isdigit():
            start = int(raw[1:])
            end = longnames.find(b"/\n", start)
            end = longnames.find(b"\0", start) if end < 0 else end
            raw = longnames[start:end].decode("ascii")
        out.append((pos, raw, body))
        pos += 60 + size + (size & 1)
    return out


def linker_member(body):
    """Symbol name -> member offset, from the first linker member (big-endian)."""
    count = struct.unpack(">I", body[:4])[0]
    offsets = struct.unpack(f">{count}I", body[4:4 + 4 * count])
    names = body[4 + 4 * count:].split(b"\0")[:count]
    return {n.decode("ascii"): o for n, o in zip(names, offsets)}


def imported_name(symbol, name_type):
    if name_type == 1:
        return symbol
    stripped = symbol[1:] if symbol[:1] in ("_", "@", "?") else symbol
    if name_type == 2:
        return stripped
    if name_type == 3:
        return stripped.split("@", 1)[0]
    return None


def check(data, arch):
    """The findings, one line; raises Mismatch at the first difference."""
    machine = MACHINES[arch]
    symbol = "_ActiveLogin@0" if arch == "x86" else EXPORT
    stem = DLL.rsplit(".", 1)[0]
    found = members(data)
    if not found or found[0][1] != "/":
        fail("no linker member first")
    directory = linker_member(found[0][2])
    wanted = [f"__IMPORT_DESCRIPTOR_{stem}", "__NULL_IMPORT_DESCRIPTOR", f"\x7f{stem}_NULL_THUNK_DATA",
              symbol, f"__imp_{symbol}"]
    for name in wanted:
        if name not in directory:
            fail(f"the linker member lists no {name!r} (it lists {sorted(directory)})")
    extra = sorted(set(directory) - set(wanted))
    if extra:
        fail(f"the linker member lists more than the one export: {extra}")

    short = []
    for offset, name, body in found:
        if name in ("/", "//"):
            continue
        sig1, sig2 = struct.unpack("<HH", body[:4])
        if sig1 == 0 and sig2 == 0xFFFF:
            version, member_machine, stamp, size, hint, kind = struct.unpack("<HHIIHH", body[4:20])
            sym, dll = body[20:20 + size].split(b"\0")[:2]
            short.append((offset, member_machine, sym.decode("ascii"), dll.decode("ascii"), hint, kind))
        elif sig1 != machine:
            fail(f"member {name!r} is a COFF object for machine {sig1:#06x}, not {machine:#06x}")
    if len(short) != 1:
        fail(f"expected one short import member, found {len(short)}")
    offset, member_machine, sym, dll, hint, kind = short[0]
    name_type, import_type = (kind >> 2) & 7, kind & 3
    if member_machine != machine:
        fail(f"the import member is for machine {member_machine:#06x}, not {machine:#06x}")
    if sym != symbol:
        fail(f"the import member's symbol is {sym!r}, not {symbol!r}")
    if dll != DLL:
        fail(f"the import member names the DLL {dll!r}, not {DLL!r}")
    if import_type != 0:
        fail(f"the import member is of type {import_type}, not code (0)")
    imported = imported_name(sym, name_type)
    if imported != EXPORT:
        fail(f"the import member's name type {NAME_TYPES.get(name_type, name_type)} imports "
             f"{imported!r}, not the export {EXPORT!r}")
    for name in (symbol, f"__imp_{symbol}"):
        if directory[name] != offset:
            fail(f"the linker member points {name!r} at offset {directory[name]}, not at the import member")
    return (f"{arch} COFF import library; {symbol} and __imp_{symbol} import "
            f"{imported} ({NAME_TYPES[name_type]}) from {dll}")


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in MACHINES:
        print("usage: check_import_lib.py LIB x86|x64", file=sys.stderr)
        return 2
    path, arch = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    try:
        print(f"{path}: {check(data, arch)}")
    except Mismatch as e:
        print(f"check_import_lib: {path}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
