// Picture files built in code for the decoder tests: PNGs chunk by chunk
// (with their CRCs), JPEGs through libjpeg's encoder and by hand, WebPs
// through libwebp's encoder and mux, EXIF
// blocks, and the hostile ones (bombs, damaged scans) that the decoders
// must refuse before the work they ask for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace kestrum::test {

// Three bytes a pixel, rows top first.
Bytes MakeRgb(int width, int height, std::uint8_t (*channel)(int x, int y, int c));

// A PNG chunk: length, type, data, CRC.
Bytes PngChunk(const char* type, const Bytes& data);
// A PNG of colour type 2 (RGB) or 0 (grey), 8 or 16 bits, its rows given
// unfiltered (samples big-endian), with extra chunks before IDAT.
Bytes MakePng(int width, int height, int depth, int colourType, const Bytes& samples,
              const Bytes& extraChunks = {});
// An 8-bit PNG of colour type 2 (RGB) or 6 (RGBA), interlaced or not, made
// a row at a time so that only the file is ever held: sample gives each
// pixel's channel c. The IDAT chunks end before IEND. With badRow, that row
// of the stream (counted over all passes) gets filter type 5, which there is not.
Bytes StreamedPng(int width, int height, int colourType, bool interlaced,
                  std::uint8_t (*sample)(int x, int y, int c), int badRow = -1);
// 1 x 1 grey, whose one IDAT chunk inflates to 2 GiB (about 2 MB of it).
Bytes PngBomb();

// A JPEG of RGB pixels through libjpeg (quality 95, 4:4:4).
Bytes MakeJpeg(int width, int height, const Bytes& rgb, bool progressive);
// The segment (marker and contents) put just after the start of the file.
Bytes InsertAfterStart(const Bytes& jpeg, const Bytes& segment);
// An APP1 segment with an EXIF block holding only the orientation.
Bytes ExifSegment(int orientation);
// The TIFF structure of that EXIF block, as PNG's eXIf chunk holds it.
Bytes ExifTiff(int orientation);
// A progressive 8192 x 8192 grey JPEG of almost nothing: with sound DC
// data (128 KiB), then one scan for each AC coefficient (63, all ends of
// block); or with no DC data at all and 2,000 empty scans.
Bytes ProgressiveBomb(bool soundDc);

// A GIF through giflib's encoder: a frame of width x height colour indexes
// (x + y) % 4 (red, green, blue, white) at left, top on a screen just large
// enough, or of the size given; with more, a second frame of white all over
// the screen; its lines stored in the four passes of interlacing when
// asked. transparent: the index shown transparent, or -1.
Bytes MakeGif(int width, int height, int transparent, int left = 0, int top = 0,
              int screenWidth = 0, int screenHeight = 0, bool more = false,
              bool interlaced = false);

// A WebP of RGBA pixels (rows top first) through libwebp's encoder:
// lossless with every pixel kept exactly, or lossy at quality 90.
Bytes MakeWebp(int width, int height, const Bytes& rgba, bool lossless);
// An animated WebP (libwebp's mux): on a canvas of canvasWidth x
// canvasHeight, a first frame of width x height RGBA pixels (lossless) at
// left, top (even numbers), then a second frame of white over the canvas.
Bytes MakeAnimatedWebp(int canvasWidth, int canvasHeight, int left, int top, int width, int height,
                       const Bytes& rgba);
// The WebP with an EXIF chunk holding only the orientation: the TIFF
// structure alone, or after JPEG's "Exif\0\0" as some writers store it.
Bytes WithWebpExif(const Bytes& webp, int orientation, bool jpegHeader = false);
// The start of an extended WebP (RIFF and VP8X chunk, animation flag set)
// claiming a canvas of width x height, and no frame at all.
Bytes WebpHeaderOnly(std::uint32_t width, std::uint32_t height);

// Where the first marker FF m is, or npos.
std::size_t FindMarker(const Bytes& jpeg, std::uint8_t marker);

}  // namespace kestrum::test
