#!/usr/bin/env python3
"""Checks the release archive that ./dev dist wrote: check_archive.py ZIP (./dev test runs it).

- it holds exactly the files of the layout, in that order, each with the same time, mode
  0644 and no folder entries (what makes the bytes reproducible);
- SHA256SUMS lists every other file and verifies;
- the name carries the version of the DLL's version record;
- the header is login/QZUserSysLogin.h, each DLL the build's (its machine, no time stamp),
  or, in a signed archive, the build's with an Authenticode signature added (both DLLs or
  neither);
- the CMake package: the config file is cmake/package's, the version file carries the version;
- the .def files name the export (32-bit: decorated, for dlltool -k), the MinGW import
  libraries list the call symbol and its __imp_ pointer, the MSVC ones pass
  check_import_lib.py;
- README-host.md is the README's hosting section under a title, and covers its topics.
Exit 0 and one line when all holds; 1 and every difference otherwise."""
import hashlib
import os
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))
import check_import_lib  # noqa: E402
import dist  # noqa: E402

LAYOUT = ["include/QZUserSysLogin.h"]
for folder in ("x86", "x64"):
    LAYOUT += [f"{folder}/QZUserSysLogin.dll", f"{folder}/QZUserSysLogin.lib",
               f"{folder}/libQZUserSysLogin.dll.a", f"{folder}/QZUserSysLogin.def"]
LAYOUT += ["cmake/QZUserSysLoginConfig.cmake", "cmake/QZUserSysLoginConfigVersion.cmake",
           "README-host.md", "SHA256SUMS"]
BUILDS = {"x86": ("win32", 0x014C, "_ActiveLogin@0", "ActiveLogin@0 @1"),
          "x64": ("win64", 0x8664, "ActiveLogin", "ActiveLogin @1")}
# What README-host.md must speak of (the list), by a word each.
TOPICS = ["ActiveLogin", "thread", "Screen readers", "keyboard", "code page", "dpi", "usermgr.dll",
          "Windows 7", "x86/", "x64/", "find_package", "OutputDebugStringW"]

problems = []


def expect(condition, message):
    if not condition:
        problems.append(message)
    return condition


def gnu_archive_symbols(data):
    """The symbol names of an ar archive's first linker member."""
    if not data.startswith(b"!<arch>\n") or data[8:10] != b"/ ":
        return set()
    size = int(data[8 + 48:8 + 58].decode("ascii").strip())
    body = data[68:68 + size]
    count = struct.unpack(">I", body[:4])[0]
    return {n.decode("ascii") for n in body[4 + 4 * count:].split(b"\0")[:count]}


def signed_and_unsigned(dll):
    """(whether the PE file carries a certificate table, its bytes as they were before signing,
    as far as Authenticode hashes them: the check sum and the certificate table's entry zeroed,
    the table and the padding before it left out)."""
    pe = struct.unpack_from("<I", dll, 0x3C)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", dll, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    security = directories + 4 * 8
    table_offset, table_size = struct.unpack_from("<II", dll, security)
    body = bytearray(dll[:table_offset] if table_size else dll)
    body[optional + 64:optional + 68] = bytes(4)
    body[security:security + 8] = bytes(8)
    return table_size != 0, bytes(body).rstrip(b"\0")


def main():
    if len(sys.argv) != 2:
        print("usage: check_archive.py ZIP", file=sys.stderr)
        return 2
    path = sys.argv[1]
    with open(os.path.join(ROOT, "login", "QZUserSysLogin.rc.in"), encoding="utf-8") as f:
        version = dist.version(f.read())
    expect(os.path.basename(path) == f"QZUserSysLogin-{version}.zip",
           f"the archive's name {os.path.basename(path)} is not QZUserSysLogin-{version}.zip")
    with zipfile.ZipFile(path) as archive:
        entries = archive.infolist()
        files = {e.filename: archive.read(e) for e in entries}
    names = [e.filename for e in entries]
    expect(names == LAYOUT, f"the archive holds {names}, not {LAYOUT}")
    expect(len({e.date_time for e in entries}) == 1, "the entries' times differ")
    for e in entries:
        expect(e.external_attr >> 16 == 0o100644 and e.create_system == 3,
               f"{e.filename}: mode {oct(e.external_attr >> 16)} (system {e.create_system}), not 0644")
    if not expect(set(LAYOUT) <= set(files), "files are missing; nothing more checked"):
        return report(path)

    listed = files["SHA256SUMS"].decode("ascii").splitlines()
    expect(len(listed) == len(LAYOUT) - 1, f"SHA256SUMS has {len(listed)} lines, not {len(LAYOUT) - 1}")
    for line, name in zip(listed, LAYOUT[:-1]):
        digest, _, listed_name = line.partition("  ")
        expect(listed_name == name, f"SHA256SUMS lists {listed_name!r} where {name!r} belongs")
        expect(hashlib.sha256(files[name]).hexdigest() == digest, f"SHA256SUMS: {name} does not verify")

    with open(os.path.join(ROOT, "login", "QZUserSysLogin.h"), "rb") as f:
        expect(files["include/QZUserSysLogin.h"] == f.read(), "the header is not login/QZUserSysLogin.h")
    signed_dlls = []
    for folder, (build, machine, symbol, def_line) in BUILDS.items():
        dll = files[f"{folder}/QZUserSysLogin.dll"]
        found_machine, stamp = dist.pe_machine_and_stamp(dll)
        expect(found_machine == machine, f"{folder}/QZUserSysLogin.dll is for machine {found_machine:#06x}")
        expect(stamp == 0, f"{folder}/QZUserSysLogin.dll carries a link time stamp {stamp:#x}")
        signed, unsigned_body = signed_and_unsigned(dll)
        signed_dlls.append(signed)
        built = os.path.join(ROOT, "build", build, "QZUserSysLogin.dll")
        if os.path.exists(built):
            with open(built, "rb") as f:
                built_dll = f.read()
            if signed:
                expect(unsigned_body == signed_and_unsigned(built_dll)[1],
                       f"{folder}/QZUserSysLogin.dll is not the {build} build's, signed")
            else:
                expect(dll == built_dll, f"{folder}/QZUserSysLogin.dll is not the {build} build's")
        definition = files[f"{folder}/QZUserSysLogin.def"].decode("ascii").splitlines()
        expect("LIBRARY QZUserSysLogin.dll" in definition and f"  {def_line}" in definition,
               f"{folder}/QZUserSysLogin.def does not list '{def_line}' for QZUserSysLogin.dll: {definition}")
        mingw = gnu_archive_symbols(files[f"{folder}/libQZUserSysLogin.dll.a"])
        expect({symbol, f"__imp_{symbol}"} <= mingw,
               f"{folder}/libQZUserSysLogin.dll.a lists {sorted(mingw)}, not {symbol} and __imp_{symbol}")
        try:
            check_import_lib.check(files[f"{folder}/QZUserSysLogin.lib"], folder)
        except check_import_lib.Mismatch as e:
            problems.append(f"{folder}/QZUserSysLogin.lib: {e}")

    expect(len(set(signed_dlls)) == 1, "one DLL is signed and the other is not")

    with open(os.path.join(ROOT, "cmake", "package", "QZUserSysLoginConfig.cmake"), "rb") as f:
        expect(files["cmake/QZUserSysLoginConfig.cmake"] == f.read(),
               "cmake/QZUserSysLoginConfig.cmake is not cmake/package's")
    version_file = files["cmake/QZUserSysLoginConfigVersion.cmake"].decode("utf-8")
    expect(f'set(PACKAGE_VERSION "{version}")' in version_file and "@" not in version_file,
           f"cmake/QZUserSysLoginConfigVersion.cmake does not set the version {version}")

    host = files["README-host.md"].decode("utf-8")
    title = f"# Hosting QZUserSysLogin.dll {version}\n\n"
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    if expect(host.startswith(title), f"README-host.md does not start with {title!r}"):
        expect(host[len(title):].strip() in readme, "README-host.md is not a section of README.md")
    for topic in TOPICS:
        expect(topic in host, f"README-host.md does not speak of {topic!r}")
    return report(path)


def report(path):
    if problems:
        for p in problems:
            print(f"check_archive: {p}", file=sys.stderr)
        return 1
    print(f"check_archive: {path}: {len(LAYOUT)} files as laid out, SHA256SUMS verifies, "
          "import libraries bind the export, the CMake package's files are there, "
          "README-host.md is the README's section")
    return 0


if __name__ == "__main__":
    sys.exit(main())
