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


if __name__ == '__main__':
    main()
