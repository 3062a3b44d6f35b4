// The decoders, one file each; which of them a platform uses is said by
// decoders_posix.cpp and decoders_win.cpp (kPlatformDecoders), and
// platform_decoder.cpp picks one for a format from that list. Each takes the
// whole file, judges the limits from its header before decoding, and
// refuses any picture whose pixels it could not all read as stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "picture/decode.h"

namespace kestrum {

// Our own reader of every kind of bitmap (decode_bitmap.cpp).
Decoded DecodeBitmap(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);

// libpng, libjpeg-turbo and giflib (decode_png.cpp, decode_jpeg.cpp,
// decode_gif.cpp).
Decoded DecodePng(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);
Decoded DecodeJpeg(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);
Decoded DecodeGif(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);

// The system's Windows Imaging Component, in the Windows build
// (decode_wic.cpp).
Decoded DecodeWicPng(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);
Decoded DecodeWicJpeg(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);
Decoded DecodeWicGif(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);

// The decoders this platform's build has, one a format it reads; null for a
// format it does not (decoders_posix.cpp, decoders_win.cpp).
struct PlatformDecoders {
  Decoder png;
  Decoder jpeg;
  Decoder gif;
  Decoder bitmap;
};
extern const PlatformDecoders kPlatformDecoders;

}  // namespace kestrum
