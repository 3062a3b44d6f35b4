#!/usr/bin/env python3
"""Writes the Windows zip with the same bytes on every run: the named files
from one folder at the zip's top, in the order given, each dated
SOURCE_DATE_EPOCH and marked as an ordinary file.

Usage: make_zip.py OUT.zip FOLDER NAME...
"""
import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    out, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    # Zip dates have two-second steps and start in 1980.
    stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
    with zipfile.ZipFile(out + ".new", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in names:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS: no Unix owner or mode bits
            info.external_attr = 0x20  # the archive bit, as Windows writes it
            with open(os.path.join(folder, name), "rb") as f:
                z.writestr(info, f.read())
    os.replace(out + ".new", out)


if __name__ == "__main__":
    main()
