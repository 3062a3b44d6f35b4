// A 320 x 256 picture into the planar image of a BMP Table, through the same
// row shuffle as the bitmap conversion; and back, for the preview.
#pragma once

#include <array>
#include <cstdint>

#include "bitmap/planar_image.h"
#include "picture/decode.h"

namespace kestrum {

// The three bytes that a 24-bit bitmap stores for a pixel, in file order.
inline std::array<std::uint8_t, 3> StoredBytes(const std::uint8_t* rgb) {
  return {rgb[2], rgb[1], rgb[0]};  // blue, green, red
}

// The picture must be 320 x 256 with three channels.
void PictureToPlanes(const Picture& picture, PlanarImage& planes);
Picture PlanesToPicture(const PlanarImage& planes);

}  // namespace kestrum
