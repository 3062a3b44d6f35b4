// Pictures of the common formats (PNG, JPEG, GIF's first frame, TGA, BMP of
// every kind) for the BMP Table: size limits checked before decoding, alpha
// put over a background colour, and a 320 x 256 picture stored into the
// planar image as a 24-bit bitmap's pixels would be.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/planar_image.h"

namespace kestrum {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// Three bytes a pixel (red, green, blue), rows top first, no padding.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// What an untrusted picture may ask of us: a side, and the decoded size at
// four bytes a pixel (eight for 16-bit samples).
struct PictureLimits {
  int maxSide = 16384;
  std::size_t maxDecodedBytes = std::size_t{256} << 20;
};

enum class PictureError { kNone, kUnknownFormat, kTooLarge, kCorrupt, kOutOfMemory };

struct DecodedPicture {
  PictureError error = PictureError::kNone;
  std::string detail;  // for the user, after the file's name: what was found
  RgbPicture picture;  // with alpha composited over the background
};

// Reads the picture's size from its header, refuses it when it exceeds the
// limits, and only then decodes it.
DecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size, Rgb background,
                             const PictureLimits& limits = {});

// One pixel of colour c with opacity alpha (0 to 255) over the background.
std::uint8_t Composite(std::uint8_t c, std::uint8_t alpha, std::uint8_t background);

// The three bytes that a 24-bit bitmap stores for a pixel, in file order.
inline std::array<std::uint8_t, 3> StoredBytes(const std::uint8_t* rgb) {
  return {rgb[2], rgb[1], rgb[0]};  // blue, green, red
}

// A 320 x 256 picture into the planes, through the same table of stored
// bytes to planes as the bitmap conversion; and back, for the preview.
void PictureToPlanes(const RgbPicture& picture, PlanarImage& planes);
RgbPicture PlanesToPicture(const PlanarImage& planes);

}  // namespace kestrum
