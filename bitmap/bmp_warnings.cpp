// Findings on a bitmap that passed the header check.
#include "bitmap/bmp_warnings.h"

#include "base/byte_escape.h"
#include "bitmap/planar_image.h"

namespace kestrum {

namespace {

// Checks the signature, the information header size, the bit count and the amount of pixel data
// one after another. No finding stops the later checks, so one bitmap can collect up to four
// texts, and an empty vector means there is nothing to report.
const char* const kResave = "re-save it as a 24-bit uncompressed BMP";

}  // namespace

std::vector<std::string> BitmapWarnings(const ConvertedBitmap& bitmap) {
  std::vector<std::string> found;
  const std::string lead = bitmap.name + ": ";

  // The two bytes found may have any value, so they are escaped before they enter the message.
  if (BmpSignature(bitmap.fileHeader) != kBmpSignature) {
    found.push_back(lead + "signature (bytes 0-1): expected \"BM\", found \"" +
                    EscapeBytes(&bitmap.fileHeader[kBfType], 2) +
                    "\"; the file may not be a bitmap at all; " + kResave + ".");
  }
  const std::uint32_t infoSize = BmpInfoSize(bitmap.infoHeader);
  if (infoSize < kBmpMinInfoSize) {
    found.push_back(lead +
                    "information header size (biSize, bytes 14-17): expected 40 or more, found " +
                    std::to_string(infoSize) +
                    "; its 40 bytes were read as the 40-byte header anyway; " + kResave + ".");
  }
  // Rows are taken as 960 bytes whatever this field says: a 32-bit bitmap has 1,280 bytes a row,
  // so its pixels fall out of step.
  const std::uint16_t bitCount = BmpBitCount(bitmap.infoHeader);
  if (bitCount != kBmpTrueColourBits) {
    found.push_back(lead + "bit count (biBitCount, bytes 28-29): expected 24, found " +
                    std::to_string(bitCount) +
                    "; the pixel data were read as 3 bytes per pixel, so the colours are wrong; " +
                    kResave + ".");
  }
  // With 245,000 pixel bytes, for example, the text says 245760 expected and 245000 found.
  if (bitmap.endedEarly) {
    const std::uint32_t offBits = BmpOffBits(bitmap.fileHeader);
    const std::string have = std::to_string(bitmap.pixelBytes);
    found.push_back(lead + "pixel data (from byte " + std::to_string(offBits) +
                    ", bfOffBits): expected " + std::to_string(kPlanarImageSize) +
                    " bytes, found " + have +
                    "; the partial image holds 0xFF where the data run out and the background "
                    "0x55 after that; " +
                    kResave + " of 320 x 256 pixels, or copy the whole file again.");
  }
  return found;
}

}  // namespace kestrum
