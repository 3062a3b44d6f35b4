#!/usr/bin/env python3
"""Writes THIRD-PARTY-NOTICES.txt of the Windows zip and installer: for each
component compiled into Kestrum.exe or kestrum-cli.exe, its name and version,
what it does there, which program holds it, its copyright and the full text
of its licence, as plain text with CR LF.

The copyright lines and the licence texts of the toolchain's parts come from
packaging/copyright (the Debian packages' copyright file); those of the
picture libraries from the libraries' own sources, as
scripts/lib/win32-libs.sh keeps them beside the archives it builds.

Usage: notices.py SOURCE_DIR LIBS_DIR OUT
  LIBS_DIR: the folder win32-libs.sh built into (its stamp and
  i686-w64-mingw32/licenses).
"""
import os
import re
import sys

CLI = ["kestrum-cli.exe"]
BOTH = ["Kestrum.exe", "kestrum-cli.exe"]

# name, source package (for the version), programs, what it does, licence,
# texts: ("file", NAME in the licences folder), ("paragraph", a License
# paragraph of packaging/copyright, without its pointers to Debian's files)
# or ("system", a file of the build machine, the first and last line's
# patterns of the part taken, None for all).
COMPONENTS = [
    ("CLI11", None, CLI, "the command-line parser", "the BSD 3-clause licence",
     [("paragraph", "BSD-3-clause")]),
    ("stb", None, CLI, "PNG writing (stb_image_write)",
     "public domain, or at your choice the MIT licence",
     [("paragraph", "public-domain"), ("paragraph", "Expat")]),
    ("zlib", "zlib", CLI, "compression: PNG pictures", "the zlib licence",
     [("file", "zlib.txt")]),
    ("libdeflate", "libdeflate", CLI,
     "the CRC-32 that info shows and that C headers and PNG pictures carry",
     "the MIT licence", [("file", "libdeflate.txt")]),
    ("libpng", "libpng1.6", CLI, "PNG decoding", "the libpng licence", [("file", "libpng.txt")]),
    ("libjpeg-turbo", "libjpeg-turbo", CLI,
     "JPEG decoding. This software is based in part on the work of the Independent JPEG Group",
     "the IJG licence, the BSD 3-clause licence and the zlib licence",
     [("file", "libjpeg-turbo.md"), ("file", "libjpeg-turbo-ijg.txt")]),
    ("giflib", "giflib", CLI, "GIF decoding", "the MIT licence", [("file", "giflib.txt")]),
    ("libwebp", "libwebp", CLI, "WebP decoding", "the BSD 3-clause licence, with a patent grant",
     [("file", "libwebp.txt"), ("file", "libwebp-patents.txt")]),
    ("GCC runtime libraries", None, BOTH, "the C++ standard library (libstdc++) and libgcc",
     "the GNU General Public License 3 or later with the GCC Runtime Library Exception, which "
     "allows distributing programs so built under terms of our choice",
     [("paragraph", "GPL-3+ with GCC-Runtime-Library-exception"),
      ("system", "/usr/share/doc/g++-mingw-w64-i686-posix/copyright",
       r"^GCC RUNTIME LIBRARY EXCEPTION$", r"requirements of the license of GCC\.$"),
      ("system", "/usr/share/common-licenses/GPL-3", None, None)]),
    ("mingw-w64 runtime", None, BOTH, "start-up code and C runtime additions",
     "the Zope Public License 2.1", [("paragraph", "ZPL-2.1")]),
    ("winpthreads", None, BOTH, "the POSIX threads that the C++ runtime uses",
     "the MIT licence and a BSD 3-clause licence",
     [("paragraph", "Expat"), ("paragraph", "BSD-3-clause-Lockless")]),
]

RULE = "-" * 72


def fail(message):
    sys.exit("notices.py: " + message)


def paragraphs(source):
    """(component name -> its Copyright lines, License name -> its text) of
    packaging/copyright."""
    text = open(os.path.join(source, "packaging", "copyright"), encoding="utf-8").read()
    copyrights, licences = {}, {}
    for paragraph in text.split("\n\n"):
        fields, name = {}, None
        for line in paragraph.split("\n"):
            if line.startswith(" ") and name:
                fields[name].append(line[1:])
            else:
                name, _, value = line.partition(":")
                fields[name] = [value.strip()] if value.strip() else []
        if "Files" in fields and "Comment" in fields:
            component = re.match(r"[^,(:]+", " ".join(fields["Comment"])).group(0).strip()
            copyrights[component] = [c.strip() for c in fields.get("Copyright", [])]
        elif "License" in fields and "Files" not in fields:
            lines = fields["License"]
            licences[lines[0]] = "\n".join("" if l == "." else l for l in lines[1:])
    return copyrights, licences


def excerpt(path, first, last):
    """The lines of a file from the one matching first to the one matching
    last (the whole file when both are None)."""
    if not os.path.isfile(path):
        fail("no %s (scripts/bootstrap installs the package that holds it)" % path)
    lines = open(path, encoding="utf-8", errors="replace").read().strip("\n").split("\n")
    if first is None:
        return "\n".join(lines)
    start = next((i for i, l in enumerate(lines) if re.search(first, l)), None)
    end = next((i for i, l in enumerate(lines) if start is not None and i > start and
                re.search(last, l)), None)
    if start is None or end is None:
        fail("%s has no part from /%s/ to /%s/" % (path, first, last))
    return "\n".join(lines[start:end + 1])


def versions(libs):
    """Source package -> its upstream version, from the libraries' stamp."""
    found = {}
    for line in open(os.path.join(libs, "stamp"), encoding="utf-8"):
        m = re.match(r"([\w.+-]+)=(?:\d+:)?([^-\s]+)", line)
        if m:
            found[m.group(1)] = re.sub(r"[.+~]dfsg.*$", "", m.group(2))
    return found


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, libs, out = sys.argv[1:]
    copyrights, licences = paragraphs(source)
    found = versions(libs)
    licence_dir = os.path.join(libs, "i686-w64-mingw32", "licenses")
    parts = [
        "Kestrum for Windows: third-party notices",
        "=" * 40,
        "",
        "Kestrum.exe and kestrum-cli.exe are Kestrum's own code (its licence is in",
        "LICENSE.txt) and the components below, which are compiled into them: no",
        "other file is needed. Each entry says what the component does, which",
        "program holds it, its copyright and its licence, whose full text follows.",
        "",
    ]
    for name, package, programs, what, licence, texts in COMPONENTS:
        title = name
        if package:
            if package not in found:
                fail("the libraries' stamp names no version of %s" % package)
            title += ", version " + found[package]
        if name not in copyrights:
            fail("packaging/copyright has no paragraph for %s" % name)
        parts += [RULE, title + ": " + what + ".", "In: " + " and ".join(programs)]
        parts += ["Copyright " + c for c in copyrights[name]]
        parts += ["Licence: " + licence + ".", ""]
        for kind, key, *texts_range in texts:
            if kind == "file":
                path = os.path.join(licence_dir, key)
                if not os.path.isfile(path):
                    fail("no licence text %s" % path)
                parts.append(open(path, encoding="utf-8", errors="replace").read().strip("\n"))
            elif kind == "system":
                path, first, last = key, texts_range[0], texts_range[1]
                parts.append(excerpt(path, first, last))
            else:
                if key not in licences:
                    fail("packaging/copyright has no licence %s" % key)
                parts.append(re.sub(r"\n*On Debian systems,.*", "", licences[key], flags=re.S))
            parts.append("")
    text = "\r\n".join(line.rstrip() for line in "\n".join(parts).split("\n")) + "\r\n"
    with open(out + ".new", "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(out + ".new", out)


if __name__ == "__main__":
    main()
