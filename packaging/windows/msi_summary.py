#!/usr/bin/env python3
"""Makes an .msi from wixl reproducible: wixl writes a random package code and
the current time into the summary information; this puts a given package code
and SOURCE_DATE_EPOCH there instead, in place (the stream keeps its size).

Usage: msi_summary.py FILE.msi PACKAGE_CODE
"""
import os
import struct
import sys

import olefile

REVISION, CREATED, SAVED = 9, 12, 13  # property ids: package code, two dates
VT_LPSTR, VT_FILETIME = 0x1E, 0x40


def filetime(epoch):
    """Seconds since 1970 as a FILETIME: 100 ns steps since 1601."""
    return (epoch + 11644473600) * 10000000


def patch(stream, code, epoch):
    data = bytearray(stream)
    (section,) = struct.unpack_from("<I", data, 44)  # the first section's offset
    (count,) = struct.unpack_from("<I", data, section + 4)
    seen = set()
    for i in range(count):
        pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * i)
        at = section + offset
        (kind,) = struct.unpack_from("<I", data, at)
        if pid == REVISION and kind == VT_LPSTR:
            (length,) = struct.unpack_from("<I", data, at + 4)
            text = code.encode("ascii") + b"\0"
            if len(text) != length:
                sys.exit("msi_summary: the package code has %d bytes, not %d" % (len(text), length))
            data[at + 8:at + 8 + length] = text
            seen.add(pid)
        elif pid in (CREATED, SAVED) and kind == VT_FILETIME:
            struct.pack_into("<Q", data, at + 4, filetime(epoch))
            seen.add(pid)
    if seen != {REVISION, CREATED, SAVED}:
        sys.exit("msi_summary: the summary information lacks the package code or its dates")
    return bytes(data)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, code = sys.argv[1], sys.argv[2]
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    with olefile.OleFileIO(path, write_mode=True) as ole:
        name = "\x05SummaryInformation"
        ole.write_stream(name, patch(ole.openstream(name).read(), code, epoch))


if __name__ == "__main__":
    main()
