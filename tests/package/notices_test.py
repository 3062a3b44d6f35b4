#!/usr/bin/env python3
"""Every component compiled into or linked by a shipped program is named in
the notices, in a paragraph that names that program: packaging/copyright
for the .deb's kestrum-cli, THIRD-PARTY-NOTICES.txt of the Windows zip and
installer (packaging/windows/notices.py, plain text for a Windows user, each
entry with its licence's text) for the Windows programs.

What each program holds is read from the build, not assumed:
  kestrum-cli (the .deb): the NEEDED entries of the packaged executable, and
    the header-only libraries on its compile lines (build/package-native);
  Kestrum.exe, kestrum-cli.exe: the archive members their final link pulls
    in (the link rerun with --trace), and the header-only libraries on the
    win32 preset's compile lines.

Usage: notices_test.py SOURCE_DIR VERSION WORK_DIR
"""
import glob
import json
import os
import re
import shlex
import subprocess
import sys

# What a linked file or an include folder is part of, first match wins. A
# file no rule knows fails the test: add its notice and a rule here.
RULES = [
    (r"/libz\.a$|^libz\.so\.", "zlib"),
    (r"^libpng16\.so\.", "libpng"),
    (r"^libjpeg\.so\.", "libjpeg-turbo"),
    (r"^libgif\.so\.", "giflib"),
    (r"^libwebp(demux)?\.so\.", "libwebp"),
    (r"^libdeflate\.so\.", "libdeflate"),
    # The Windows build's picture libraries (scripts/lib/win32-libs.sh).
    (r"/build/win32-libs/i686-w64-mingw32/lib/libz\.a$", "zlib"),
    (r"/build/win32-libs/i686-w64-mingw32/lib/libpng16\.a$", "libpng"),
    (r"/build/win32-libs/i686-w64-mingw32/lib/libjpeg\.a$", "libjpeg-turbo"),
    (r"/build/win32-libs/i686-w64-mingw32/lib/libgif\.a$", "giflib"),
    (r"/build/win32-libs/i686-w64-mingw32/lib/libwebp(demux)?\.a$", "libwebp"),
    (r"/build/win32-libs/i686-w64-mingw32/lib/libdeflate\.a$", "libdeflate"),
    (r"^lib(c|m)\.so\.|^ld-linux", "GNU C Library"),
    # The .deb's link: glibc's start-up objects and shared libraries as the
    # link map names them.
    (r"^/usr/lib/x86_64-linux-gnu/((S|gcrt|r)?crt1|crti|crtn)\.o$|"
     r"^/usr/lib/x86_64-linux-gnu/libc_nonshared\.a$|"
     r"^/(usr/)?lib(64|/x86_64-linux-gnu)/(lib(c|m|mvec)\.so(\.\d+)?|ld-linux-x86-64\.so\.2)$",
     "GNU C Library"),
    (r"/libstdc\+\+\.a$|/libgcc(_eh)?\.a$|/crt(begin|end)[ST]?\.o$|^libstdc\+\+\.so\.|^libgcc_s\.so\.",
     "GCC runtime libraries"),
    (r"/lib(win)?pthread\.a$", "winpthreads"),
    (r"i686-w64-mingw32/lib/(crt2\.o|lib(mingw32|mingwex|moldname|msvcrt)\.a)$", "mingw-w64 runtime"),
    # Import libraries of Windows' own DLLs, also from mingw-w64.
    (r"i686-w64-mingw32/lib/lib(kernel32|user32|gdi32|advapi32|comdlg32|comctl32|ole32|oleaut32|"
     r"shell32|uuid|winspool|windowscodecs|shlwapi|version|uxtheme)\.a$", "mingw-w64 runtime"),
    (r"cli11-include|/usr/include/CLI$", "CLI11"),
    (r"/usr/include/stb$", "stb"),
]
SYSTEM_INCLUDES = r"^/usr/i686-w64-mingw32/include$|^/usr/src/googletest"


def fail(message):
    sys.exit("notices test: " + message)


def component(path):
    for pattern, name in RULES:
        if re.search(pattern, path):
            return name
    return None


def notices(source):
    """Component name -> the Comment of its paragraph in the copyright file."""
    text = open(os.path.join(source, "packaging", "copyright"), encoding="utf-8").read()
    found = {}
    for paragraph in text.split("\n\n"):
        m = re.search(r"^Comment: (.*(?:\n .*)*)", paragraph, re.M)
        if m and paragraph.startswith("Files:"):
            comment = " ".join(line.strip() for line in m.group(1).split("\n"))
            found[re.match(r"[^,(:]+", comment).group(0).strip()] = comment
    return found


def windows_notices(path):
    """Component name -> its entry's "In:" line in the Windows notices, which
    must read as a Windows text: CR LF, no Debian copyright-file fields, a
    licence text in every entry."""
    raw = open(path, "rb").read()
    if b"\n" in raw.replace(b"\r\n", b""):
        fail("%s has lines that do not end in CR LF" % path)
    text = raw.decode("utf-8").replace("\r\n", "\n")
    if re.search(r"^(Files|License|Upstream-Name|Format): ", text, re.M) or "/usr/" in text:
        fail("%s reads as a Debian copyright file (fields or paths)" % path)
    found = {}
    for entry in text.split("\n" + "-" * 72 + "\n")[1:]:
        lines = entry.split("\n")
        into = [l for l in lines if l.startswith("In: ")]
        licence = [i for i, l in enumerate(lines) if l.startswith("Licence: ")]
        if not into or not licence or len("".join(lines[licence[0] + 1:]).strip()) < 200:
            fail("%s: the entry \"%s\" lacks its programs or its licence's text" % (path, lines[0]))
        found[re.match(r"[^,:]+", lines[0]).group(0).strip()] = into[0]
    if not found:
        fail("%s has no entries" % path)
    return found


def includes(build, own, objects=None):
    """Components of the include folders on a build's compile lines: of every
    line, or of those whose object file is one of OBJECTS (paths in BUILD)."""
    names = set()
    with open(os.path.join(build, "compile_commands.json")) as f:
        for entry in json.load(f):
            output = re.search(r" -o (\S+)", entry["command"])
            if objects is not None and (output is None or os.path.normpath(
                    os.path.join(entry["directory"], output.group(1))) not in objects):
                continue
            for folder in re.findall(r"-(?:I|isystem) ?(\S+)", entry["command"]):
                if folder.startswith(own) and "cli11-include" not in folder:
                    continue
                if re.search(SYSTEM_INCLUDES, folder):
                    continue
                name = component(folder)
                if name is None:
                    fail("%s compiles with %s, which no rule maps to a component" % (build, folder))
                names.add(name)
    return names


def needed(executable):
    out = subprocess.run(["readelf", "-d", executable], check=True, capture_output=True, text=True)
    return re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]", out.stdout)


def linked_members(build, target, work):
    """The files whose code the final link of TARGET takes (an archive only
    when one of its members is pulled in), and the objects among them, from
    the link map of that link, rerun."""
    line = subprocess.run(["ninja", "-C", build, "-t", "commands", target], check=True,
                          capture_output=True, text=True).stdout.strip().splitlines()[-1]
    line = line.split("&& ", 1)[-1].split(" && :")[0]
    args = shlex.split(line)
    args[args.index("-o") + 1] = os.path.join(work, "relinked-" + target)
    mapfile = os.path.join(work, target + ".map")
    args = [a for a in args if not a.startswith("-Wl,--out-implib")] + ["-Wl,-Map=" + mapfile]
    run = subprocess.run(args, cwd=build, capture_output=True, text=True)
    if run.returncode != 0:
        fail("relinking %s for its link map failed:\n%s" % (target, run.stderr))
    text = open(mapfile, encoding="utf-8", errors="replace").read()
    files, objects = set(), set()
    here = lambda p: os.path.normpath(os.path.join(build, p))
    # Members taken from archives: "ARCHIVE(MEMBER)" at the start of a line.
    pulled = re.split(r"\n(?:Allocating common symbols|Discarded input sections|Memory Configuration)",
                      text.split("Archive member included", 1)[-1], 1)[0]
    for archive, member in re.findall(r"^(\S+\.a)\(([^)]+)\)", pulled, re.M):
        files.add(here(archive))
        # Our archives hold their objects as CMakeFiles/TARGET.dir/.../SOURCE.obj.
        for obj in glob.glob(os.path.join(os.path.dirname(here(archive)), "CMakeFiles", "*.dir",
                                          "**", member), recursive=True):
            objects.add(os.path.normpath(obj))
    for path in re.findall(r"^LOAD (\S+)$", text, re.M):
        if not path.endswith(".a"):
            files.add(here(path))
            objects.add(here(path))
    if not files:
        fail("the link map of %s names no input" % target)
    return files, objects


def check(program, parts, named):
    mention = re.compile(re.escape(program) + r"(?![\w.-])")
    for part in sorted(parts):
        if part not in named:
            fail("%s holds %s, which the notices do not name" % (program, part))
        if not mention.search(named[part]):
            fail("%s holds %s, but its notice does not say so: %s" % (program, part, named[part]))
    print("notices test: %s: %s" % (program, ", ".join(sorted(parts))))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, version, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    named = notices(source)
    own = os.path.realpath(source)

    # kestrum-cli as the .deb ships it.
    deb = os.path.join(source, "build", "packages",
                       "kestrum-cli_%s_%s.deb" % (version, subprocess.run(
                           ["dpkg", "--print-architecture"], capture_output=True,
                           text=True).stdout.strip()))
    root = os.path.join(work, "cli-root")
    subprocess.run(["rm", "-rf", root], check=True)
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    parts = set()
    for soname in needed(os.path.join(root, "usr", "bin", "kestrum-cli")):
        name = component(soname)
        if name is None:
            fail("kestrum-cli needs %s, which no rule maps to a component" % soname)
        parts.add(name)
    if "GNU C Library" not in parts:
        fail("kestrum-cli needs no libc: it is not linked dynamically")
    # What its link compiles in (the C++ library, for one), and the libraries
    # it loads at their first call, which its link names as well.
    native = os.path.join(source, "build", "package-native")
    files, _ = linked_members(native, "kestrum-cli", work)
    for path in files:
        if path.startswith(own):
            continue  # our own objects and archives
        name = component(path) or component(os.path.basename(path))
        if name is None:
            fail("kestrum-cli links %s, which no rule maps to a component" % path)
        parts.add(name)
    check("kestrum-cli", parts | includes(native, own), named)

    # The Windows programs, from the win32 preset's links.
    win32 = os.path.join(source, "build", "win32")
    windows_named = windows_notices(os.path.join(win32, "package", "THIRD-PARTY-NOTICES.txt"))
    for target in ("kestrum-cli.exe", "Kestrum.exe"):
        files, objects = linked_members(win32, target, work)
        parts = includes(win32, own, objects)
        for path in files:
            if path.startswith(own) and "/build/win32-libs/" not in path:
                continue  # our own objects and archives
            name = component(path)
            if name is None:
                fail("%s links %s, which no rule maps to a component" % (target, path))
            parts.add(name)
        check(target, parts, windows_named)


if __name__ == "__main__":
    main()
