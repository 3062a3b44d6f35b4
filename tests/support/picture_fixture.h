// Pictures built in code for the picture tests: RGBA pixels encoded with
// stb_image_write (PNG, TGA, BMP), and headers that claim any size.
// Link kestrum_stb for the encoders.
#pragma once

#include <stb_image_write.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/test_support.h"

namespace kestrum::test {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// width x height RGBA pixels, each from colour(x, y); rows top first.
inline Bytes MakeRgba(int width, int height, const std::function<Rgba(int x, int y)>& colour) {
  Bytes pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba c = colour(x, y);
      pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    }
  return pixels;
}

// (No JPEG: stb_image_write's JPEG encoder shifts negative values, which
// UBSan rejects; JPEG fixtures come from ImageMagick.)
enum class Encoding { kPng, kTga, kBmp };

// The pixels encoded as a file of that format.
inline Bytes Encode(Encoding encoding, int width, int height, const Bytes& rgba) {
  Bytes file;
  auto append = [](void* context, void* data, int size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), p, p + size);
  };
  switch (encoding) {
    case Encoding::kPng:
      stbi_write_png_to_func(append, &file, width, height, 4, rgba.data(), width * 4);
      break;
    case Encoding::kTga:
      stbi_write_tga_to_func(append, &file, width, height, 4, rgba.data());
      break;
    case Encoding::kBmp:
      stbi_write_bmp_to_func(append, &file, width, height, 4, rgba.data());
      break;
  }
  return file;
}

// The start of a PNG file whose header claims width x height pixels of
// 8-bit RGBA (16-bit with sixteenBit), and nothing after it.
inline Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height, bool sixteenBit = false) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      file.push_back(static_cast<std::uint8_t>(v >> shift));
  file.insert(file.end(), {static_cast<std::uint8_t>(sixteenBit ? 16 : 8), 6, 0, 0, 0});
  file.insert(file.end(), {0, 0, 0, 0});  // the chunk's CRC, which the decoder does not check
  return file;
}

}  // namespace kestrum::test
