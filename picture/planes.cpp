// Each picture row is put in a bitmap's stored byte order and handed to the
// conversion's row shuffle, which fills its line of three planes.
#include "picture/planes.h"

#include <algorithm>

#include "bitmap/bmp_rows.h"

namespace kestrum {

void PictureToPlanes(const Picture& picture, PlanarImage& planes) {
  std::uint8_t row[kLineSize];
  const std::uint8_t* rgb = picture.pixels.data();
  for (int y = 0; y < kBmpHeight; ++y) {
    for (int x = 0; x < kBmpWidth; ++x, rgb += 3) {
      row[3 * x] = rgb[2];
      row[3 * x + 1] = rgb[1];
      row[3 * x + 2] = rgb[0];
    }
    // Line y shows picture row y: a bitmap's file row 255 - y.
    ShuffleRow(row, planes.data() + static_cast<std::size_t>(y) * kLineSize);
  }
}

Picture PlanesToPicture(const PlanarImage& planes) {
  Picture picture;
  picture.width = picture.fullWidth = kBmpWidth;
  picture.height = picture.fullHeight = kBmpHeight;
  picture.pixels.resize(static_cast<std::size_t>(kBmpWidth) * kBmpHeight * 3);
  std::uint8_t* rgb = picture.pixels.data();
  for (int y = 0; y < kBmpHeight; ++y)
    for (int x = 0; x < kBmpWidth; ++x, rgb += 3) {
      std::array<std::uint8_t, 3> stored;
      for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = planes[PlanarOffset(kBmpHeight - 1 - y, x, kStoredBytePlanes[i])];
      const std::array<std::uint8_t, 3> back = StoredBytes(stored.data());  // its own inverse
      std::copy(back.begin(), back.end(), rgb);
    }
  return picture;
}

}  // namespace kestrum
