// Each pixel goes back to its three stored bytes from the planes that the
// conversion sent them to (PlanarOffset), in the order the conversion reads them.
#include "cli/bmp_preview.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>

#include "bitmap/bitmap_header.h"
#include "picture/planes.h"

namespace kestrum::cli {

namespace {

// Turns a planar image back into an ordinary picture file held in memory. PreviewFile picks the
// format from the output name: PNG goes through a Picture and the stb writer, anything else
// becomes a 24-bit bitmap with headers from StoreHeaders followed by the pixel bytes.
void StoreHeaders(std::uint8_t* file) {
  std::uint8_t* info = file + kBmpFileHeaderSize;
  StoreLE16(&file[kBfType], kBmpSignature);
  StoreLE32(&file[kBfSize], static_cast<std::uint32_t>(kPreviewFileSize));
  StoreLE32(&file[kBfOffBits], static_cast<std::uint32_t>(kBmpHeadersSize));
  StoreLE32(&info[kBiSize], static_cast<std::uint32_t>(kBmpInfoHeaderSize));
  StoreLE32(&info[kBiWidth], static_cast<std::uint32_t>(kBmpWidth));
  StoreLE32(&info[kBiHeight], static_cast<std::uint32_t>(kBmpHeight));  // positive: bottom-up
  StoreLE16(&info[kBiPlanes], 1);
  StoreLE16(&info[kBiBitCount], kBmpTrueColourBits);
  StoreLE32(&info[kBiCompression], 0);
  StoreLE32(&info[kBiSizeImage], static_cast<std::uint32_t>(kPlanarImageSize));
  // Resolution and colour counts stay 0: no preference, no colour table.
}

// The PNG writer may deliver its data in pieces, so each call appends to the Bytes passed as
// context.
void AppendTo(void* context, void* data, int size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
}

bool EndsWithPng(const std::string& name) {
  const std::string suffix = ".png";
  if (name.size() < suffix.size()) return false;
  // The length test above keeps the start of this range inside the name. Letters of the name are
  // lowered, so "A.PNG" matches; the cast matters because tolower is undefined for negative char
  // values.
  return std::equal(suffix.begin(), suffix.end(), name.end() - suffix.size(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

Bytes PlanarToPng(const PlanarImage& planes) {
  const Picture picture = PlanesToPicture(planes);
  Bytes file;
  // Clearing the buffer makes an empty result the sign of failure.
  if (!stbi_write_png_to_func(AppendTo, &file, picture.width, picture.height, 3,
                              picture.pixels.data(), picture.width * 3))
    file.clear();
  return file;
}

Bytes PreviewFile(const PlanarImage& planes, const std::string& out) {
  return EndsWithPng(out) ? PlanarToPng(planes) : PlanarToBitmap(planes);
}

Bytes PlanarToBitmap(const PlanarImage& planes) {
  // The zero fill supplies the header fields that StoreHeaders leaves alone.
  Bytes file(kPreviewFileSize, 0);
  StoreHeaders(file.data());
  // Rows need no padding, as 960 is a multiple of 4. File row 0 is the picture's bottom line: its
  // first blue byte comes from 960 * 255 + 320 = 245,120 and lands at byte 54.
  std::size_t at = kBmpHeadersSize;
  for (int row = 0; row < kBmpHeight; ++row)
    for (int column = 0; column < kBmpWidth; ++column)
      for (std::size_t plane : kStoredBytePlanes)
        file[at++] = planes[PlanarOffset(row, column, plane)];
  return file;
}

}  // namespace kestrum::cli
