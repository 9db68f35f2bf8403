#!/usr/bin/env python3
"""Writes the release archive from the built Windows trees (./dev dist builds them first):
dist.py OUT_DIR -> OUT_DIR/QZUserSysLogin-<version>.zip, its path on stdout.

The archive holds, in this order:
  include/QZUserSysLogin.h                                     login/QZUserSysLogin.h
  x86/ and x64/: QZUserSysLogin.dll                             build/win32|win64/
                 QZUserSysLogin.lib, libQZUserSysLogin.dll.a,   build/win32|win64/import/
                 QZUserSysLogin.def
  cmake/QZUserSysLoginConfig.cmake          cmake/package/, as it is
  cmake/QZUserSysLoginConfigVersion.cmake   cmake/package/*.in with the version filled in
  README-host.md    the README's section "Hosting the library", taken from it at each run
  SHA256SUMS        every file above, as `sha256sum -c` reads it
The version is the DLL's version record's (login/QZUserSysLogin.rc.in). The bytes depend on
the inputs only: every entry has the last commit's time (SOURCE_DATE_EPOCH when set), mode
0644 and its fixed place; the DLLs are linked without time stamps, which is checked here.

With QZ_SIGN_PFX (a PKCS#12 file) and QZ_SIGN_PASSWORD (its password) set, both DLLs are
signed with Authenticode (SHA-256) by osslsigncode before they are packed and summed; the
import libraries are the build's, made from the same export definition, which signing leaves
as it is. No time-stamp server is asked (it would need the network), so a signature is only
good while the certificate is. The password goes to osslsigncode through a pipe
(-readpass /dev/fd/N), never on a command line, and is never printed."""
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOSTING_HEADING = "## Hosting the library"
# Bitness folder of the archive -> build tree and the PE machine of its DLL.
BUILDS = [("x86", "win32", 0x014C), ("x64", "win64", 0x8664)]
IMPORT_FILES = ["QZUserSysLogin.lib", "libQZUserSysLogin.dll.a", "QZUserSysLogin.def"]
PACKAGE_DIR = os.path.join(ROOT, "cmake", "package")


class DistError(Exception):
    pass


def read(path, mode="r"):
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
        return f.read()


def version(rc_text):
    """The version of the DLL's version record; its four mentions must agree."""
    numbers = re.findall(r"^(?:FILEVERSION|PRODUCTVERSION)\s+(\d+),(\d+),(\d+),(\d+)\s*$", rc_text, re.M)
    strings = re.findall(r'VALUE\s+"(?:FileVersion|ProductVersion)",\s*"([0-9.]+)\\0"', rc_text)
    found = {".".join(n) for n in numbers} | set(strings)
    if len(numbers) != 2 or len(strings) != 2 or len(found) != 1:
        raise DistError(f"the version record in login/QZUserSysLogin.rc.in is not one version: {sorted(found)}")
    return found.pop()


def hosting_section(readme, version_text):
    """The README's hosting section as a document of its own: its heading becomes the title,
    its sub-headings go up one level; code blocks are copied as they are."""
    lines = readme.splitlines()
    try:
        start = lines.index(HOSTING_HEADING)
    except ValueError:
        raise DistError(f"README.md has no line '{HOSTING_HEADING}'")
    body, fenced = [], False
    for line in lines[start + 1:]:
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and re.match(r"#{1,2} ", line):
            break
        elif not fenced and line.startswith("###"):
            line = line[1:]
        body.append(line)
    text = "\n".join(body).strip("\n")
    if not text:
        raise DistError(f"README.md's section '{HOSTING_HEADING}' is empty")
    return f"# Hosting QZUserSysLogin.dll {version_text}\n\n{text}\n"


def pe_machine_and_stamp(data):
    if data[:2] != b"MZ":
        raise DistError("not a PE file")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise DistError("no PE signature")
    machine, _, stamp = struct.unpack_from("<HHI", data, pe + 4)
    return machine, stamp


def signing_certificate():
    """(PKCS#12 path, password) when both variables are set, None when neither is."""
    pfx = os.environ.get("QZ_SIGN_PFX")
    password = os.environ.get("QZ_SIGN_PASSWORD")
    if pfx is None and password is None:
        return None
    if not pfx or password is None:
        raise DistError("QZ_SIGN_PFX and QZ_SIGN_PASSWORD go together: set both to sign the DLLs, neither to leave them unsigned")
    if not os.path.isfile(pfx):
        raise DistError(f"QZ_SIGN_PFX names no file: {pfx}")
    if shutil.which("osslsigncode") is None:
        raise DistError("osslsigncode is missing: ./dev setup installs it")
    return pfx, password


def sign(dll, name, certificate):
    """The DLL's bytes signed with Authenticode (SHA-256), no time stamp."""
    pfx, password = certificate
    with tempfile.TemporaryDirectory(prefix="qz-sign-") as work:
        unsigned, signed = os.path.join(work, "unsigned.dll"), os.path.join(work, "signed.dll")
        with open(unsigned, "wb") as f:
            f.write(dll)
        # The password through a pipe that only osslsigncode holds open, so it shows in no
        # process's command line and lies in no file.
        read_end, write_end = os.pipe()
        try:
            with os.fdopen(write_end, "wb") as pipe:
                write_end = None
                pipe.write(password.encode("utf-8"))
            # An empty password is a PKCS#12 file without one: nothing to read.
            password_source = ["-readpass", f"/dev/fd/{read_end}"] if password else []
            result = subprocess.run(
                ["osslsigncode", "sign", "-pkcs12", pfx, *password_source, "-h", "sha256",
                 "-n", "QZUserSysLogin", "-in", unsigned, "-out", signed],
                pass_fds=(read_end,), stdin=subprocess.DEVNULL, capture_output=True, text=True)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        if result.returncode != 0 or not os.path.exists(signed):
            # osslsigncode's own words, with the password masked should they ever carry it.
            detail = (result.stderr or result.stdout).strip()
            if password:
                detail = detail.replace(password, "***")
            raise DistError(f"signing {name} failed (osslsigncode exit {result.returncode}): {detail}")
        return read(signed, "rb")


def package_files(version_text):
    """The CMake package: its config file as it is, its version file with the version."""
    config = read(os.path.join(PACKAGE_DIR, "QZUserSysLoginConfig.cmake"), "rb")
    version_file = read(os.path.join(PACKAGE_DIR, "QZUserSysLoginConfigVersion.cmake.in"))
    if "@VERSION@" not in version_file:
        raise DistError("cmake/package/QZUserSysLoginConfigVersion.cmake.in has no @VERSION@")
    return [("cmake/QZUserSysLoginConfig.cmake", config),
            ("cmake/QZUserSysLoginConfigVersion.cmake", version_file.replace("@VERSION@", version_text).encode("utf-8"))]


def source_time():
    """The entries' time: SOURCE_DATE_EPOCH, else the last commit's, as a zip (DOS) time."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        try:
            epoch = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"], capture_output=True,
                                   text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            raise DistError("no commit to take the archive's time from: set SOURCE_DATE_EPOCH")
    stamp = time.gmtime(max(int(epoch), 315532800))  # zip times start in 1980
    return stamp[:5] + (stamp[5] - stamp[5] % 2,)   # and count seconds in twos


def contents():
    """(name in the archive, bytes) in the archive's order, SHA256SUMS last."""
    rc_text = read(os.path.join(ROOT, "login", "QZUserSysLogin.rc.in"))
    version_text = version(rc_text)
    certificate = signing_certificate()
    files = [("include/QZUserSysLogin.h", read(os.path.join(ROOT, "login", "QZUserSysLogin.h"), "rb"))]
    for folder, build, machine in BUILDS:
        tree = os.path.join(ROOT, "build", build)
        dll_path = os.path.join(tree, "QZUserSysLogin.dll")
        if not os.path.exists(dll_path):
            raise DistError(f"{dll_path} is missing: build the {build} preset first (./dev dist does)")
        dll = read(dll_path, "rb")
        found_machine, stamp = pe_machine_and_stamp(dll)
        if found_machine != machine:
            raise DistError(f"{dll_path} is for machine {found_machine:#06x}, not {machine:#06x}")
        if stamp != 0:
            raise DistError(f"{dll_path} carries a link time stamp ({stamp:#x}): its bytes would differ per build")
        if certificate:
            dll = sign(dll, f"{folder}/QZUserSysLogin.dll", certificate)
        files.append((f"{folder}/QZUserSysLogin.dll", dll))
        for name in IMPORT_FILES:
            path = os.path.join(tree, "import", name)
            if not os.path.exists(path):
                raise DistError(f"{path} is missing: build the {build} preset's QZUserSysLogin_import target")
            files.append((f"{folder}/{name}", read(path, "rb")))
    files += package_files(version_text)
    readme = read(os.path.join(ROOT, "README.md"))
    files.append(("README-host.md", hosting_section(readme, version_text).encode("utf-8")))
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in files)
    files.append(("SHA256SUMS", sums.encode("ascii")))
    return version_text, files


def write_zip(path, files, date_time):
    partial = path + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for name, data in files:
            entry = zipfile.ZipInfo(name, date_time)
            entry.create_system = 3  # Unix, so the mode below is what unzip restores
            entry.external_attr = (0o100644 << 16)
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, data, compresslevel=9)
    os.replace(partial, path)


def main():
    if len(sys.argv) != 2:
        print("usage: dist.py OUT_DIR", file=sys.stderr)
        return 2
    out = sys.argv[1]
    try:
        version_text, files = contents()
        date_time = source_time()
    except DistError as e:
        print(f"dist: {e}", file=sys.stderr)
        return 1
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, f"QZUserSysLogin-{version_text}.zip")
    write_zip(path, files, date_time)
    print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
