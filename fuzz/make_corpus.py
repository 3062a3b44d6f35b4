#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs and dictionaries, built from a few
lines each, so that no binary file needs to live in the repository.

    make_corpus.py OUTDIR

OUTDIR/<target>/ receives the seeds, OUTDIR/<target>.dict the dictionary.
"""
import os
import struct
import sys

WIDTH, HEIGHT = 320, 256
PIXEL_BYTES = WIDTH * HEIGHT * 3  # 245,760


def bitmap(width=WIDTH, height=HEIGHT, compression=0, bit_count=24, off_bits=54,
           info_size=40, pixel_bytes=PIXEL_BYTES, extra=0):
    """A bitmap file: the 14-byte file header, the information header padded
    out to off_bits, then pixel_bytes of a pattern that tells bytes apart."""
    info = struct.pack('<IiiHHIIiiII', info_size, width, height, 1, bit_count, compression,
                       PIXEL_BYTES, 2835, 2835, 0, 0)
    head_len = max(off_bits, 54) if off_bits < 1 << 20 else 54
    size = head_len + pixel_bytes + extra
    header = b'BM' + struct.pack('<IHHI', size, 0, 0, off_bits)
    body = (header + info).ljust(head_len, b'\0')
    pixels = bytes(((i * 7) ^ (i >> 9)) & 0xFF for i in range(pixel_bytes + extra))
    return body + pixels


def bmp_seeds():
    full = bitmap()
    return {
        'full': full,
        'last_byte_missing': full[:-1],
        'cut_after_100_rows': bitmap(pixel_bytes=100 * WIDTH * 3),
        'cut_mid_pixel': bitmap(pixel_bytes=10),
        'offset_at_end': bitmap(off_bits=54, pixel_bytes=0),
        'offset_beyond_end': bitmap(off_bits=0xFFFFFFFF, pixel_bytes=30),
        'extra_bytes': bitmap(extra=100),
        'v5_header_32bit': bitmap(info_size=124, off_bits=138, bit_count=32),
        'width_319': bitmap(width=319, pixel_bytes=30),
        'height_240': bitmap(height=240, pixel_bytes=30),
        'top_down': bitmap(height=-256, pixel_bytes=30),
        'compressed': bitmap(compression=1, pixel_bytes=30),
        'headers_53_bytes': bitmap(pixel_bytes=0)[:53],
        'file_header_only': bitmap(pixel_bytes=0)[:14],
        'empty': b'',
    }


BMP_DICT = {
    'width_320': b'\x40\x01\x00\x00',
    'height_256': b'\x00\x01\x00\x00',
    'height_minus_256': b'\x00\xff\xff\xff',
    'offset_54': b'\x36\x00\x00\x00',
    'zero32': b'\x00\x00\x00\x00',
    'signature': b'BM',
}


def profile_int_seeds():
    texts = ['2', '-1', '0x2', '010', '08', ' 1', '2abc', 'abc', '', '+', '-', '4294967295',
             '2147483648', '-2147483649', '0X7fffffff', '+0x', '0xg', '\t\n\v\f\r-017',
             '99999999999999999999999', '0x1ffffffffffffffff', '-0', '00000000000000000017',
             '1\x002', '\xa0' + '5']
    return {'t%02d' % i: t.encode('latin-1') for i, t in enumerate(texts)}


PROFILE_INT_DICT = {'hex': b'0x', 'HEX': b'0X', 'minus': b'-', 'plus': b'+', 'space': b' ',
                    'tab': b'\t', 'max': b'4294967295', 'big': b'18446744073709551616'}


def help_block(text0, text1, pattern=b''):
    return struct.pack('<HH', len(text0), len(text1)) + text0 + text1 + pattern


def help_block_seeds():
    letters = bytes(range(0x20, 0x7F))
    long_text = (letters * 10)[:700]
    return {
        'ab_fresh': help_block(b'AB', b''),
        'both_empty': help_block(b'', b'', b'\x12\x34'),
        'defaults': help_block(b'Enter Help 0 Text Here', b'Enter Help 1 Text Here'),
        'text0_511': help_block(long_text[:511], b'x', b'\xee'),
        'text0_512': help_block(long_text[:512], b'', b'\xee'),
        'text0_512_text1': help_block(long_text[:512], b'Hi'),
        'both_long': help_block(long_text, long_text[::-1], b'Hello\0'),
        'short_over_long': help_block(b'Hi', b'Hi', b'Hello\0'),
        'line_breaks_high': help_block(b'a\r\nb\x80\xff', b'\0\0\0', bytes(range(256))),
    }


def formats_seeds():
    """Small files of each text format of a table file."""
    return {
        'ihex': b':03000000010203F7\n:00000001FF\n',
        'ihex_ela': b':020000040100F9\n:03001000010203E7\n:00000001FF\n',
        'ihex_esa': b':020000021000EC\r\n:03000000010203F7\r\n:00000001FF\r\n',
        'srec': b'S004000054A7\nS1060000010203F3\nS5030001FB\nS9030000FC\n',
        'srec_s3': b'S004000054A7\nS30801000000010203F0\nS5030001FB\nS70501000000F9\n',
        'c': b'/* t */\n#include <stdint.h>\nconst uint8_t t[3] = {\n  0x01, 0x02, 0x03\n};\n',
    }


FORMATS_DICT = {'colon': b':', 'eof': b':00000001FF', 'ela': b'04', 's0': b'S0', 's1': b'S1',
                's3': b'S3', 's5': b'S5', 's9': b'S9', 'u8': b'uint8_t', 'hex': b'0x'}


def elf_file(wide, big, segments, sections):
    """A small ELF file: the header, program headers, the segments' and the
    sections' bytes, the section names, then the section headers."""
    order = '>' if big else '<'
    word = 'Q' if wide else 'I'
    header_size, ph_size, sh_size = (64, 56, 64) if wide else (52, 32, 40)
    blob = bytearray()
    ph_off = header_size
    data_at = ph_off + ph_size * len(segments)
    placed = []
    for _, data in segments:
        placed.append(data_at + len(blob))
        blob += data
    section_at = []
    for _, _, data in sections:
        section_at.append(data_at + len(blob))
        blob += data
    names = bytearray(b'\0')
    name_at = []
    for name, _, _ in sections:
        name_at.append(len(names))
        names += name + b'\0'
    names_name = len(names)
    names += b'.shstrtab\0'
    names_at = data_at + len(blob)
    blob += names
    sh_off = data_at + len(blob)
    count = len(sections) + 2
    out = bytearray(b'\x7fELF' + bytes([2 if wide else 1, 2 if big else 1, 1]) + bytes(9))
    out += struct.pack(order + 'HHI', 2, 40, 1)
    out += struct.pack(order + word * 3, 0, ph_off, sh_off)
    out += struct.pack(order + 'IHHHHHH', 0, header_size, ph_size, len(segments), sh_size, count,
                       count - 1)
    for (paddr, data), at in zip(segments, placed):
        if wide:
            out += struct.pack(order + 'IIQQQQQQ', 1, 5, at, paddr, paddr, len(data), len(data), 4)
        else:
            out += struct.pack(order + 'IIIIIIII', 1, at, paddr, paddr, len(data), len(data), 5, 4)
    out += blob
    def section(name, kind, addr, offset, size):
        if wide:
            return struct.pack(order + 'IIQQQQIIQQ', name, kind, 2, addr, offset, size, 0, 0, 4, 0)
        return struct.pack(order + 'IIIIIIIIII', name, kind, 2, addr, offset, size, 0, 0, 4, 0)
    out += bytes(sh_size)
    for (name, addr, data), at, n in zip(sections, section_at, name_at):
        out += section(n, 1, addr, at, len(data))
    out += section(names_name, 3, 0, names_at, len(names))
    return bytes(out)


def elf_seeds():
    code = bytes(range(64))
    table = bytes((i * 7) & 0xFF for i in range(256))
    seeds = {}
    for wide in (False, True):
        for big in (False, True):
            seeds['elf%d%s' % (64 if wide else 32, 'be' if big else 'le')] = elf_file(
                wide, big, [(0x08000000, code), (0x08040000, table)],
                [(b'.text', 0x08000000, code), (b'.kestrum', 0x08040000, table)])
    return seeds


ELF_DICT = {'magic': b'\x7fELF', 'kestrum': b'.kestrum', 'load': b'\x01\x00\x00\x00'}


def write(outdir, target, seeds, dictionary=None):
    folder = os.path.join(outdir, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    if dictionary:
        with open(os.path.join(outdir, target + '.dict'), 'w') as f:
            for name, data in dictionary.items():
                f.write('%s="%s"\n' % (name, ''.join('\\x%02x' % b for b in data)))


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_corpus.py OUTDIR')
    outdir = sys.argv[1]
    write(outdir, 'bmp_conversion_fuzz', bmp_seeds(), BMP_DICT)
    write(outdir, 'bmp_differential_fuzz', bmp_seeds(), BMP_DICT)
    write(outdir, 'profile_int_fuzz', profile_int_seeds(), PROFILE_INT_DICT)
    write(outdir, 'help_block_fuzz', help_block_seeds())
    write(outdir, 'formats_decode_fuzz', formats_seeds(), FORMATS_DICT)
    write(outdir, 'elf_read_fuzz', elf_seeds(), ELF_DICT)


if __name__ == '__main__':
    main()
