// Bitmap conversion: file row r, column c goes to line 255 - r; of each
// pixel's three stored bytes the first goes to the blue plane, the second to
// the green plane and the third to the red plane (planes in the order green,
// blue, red).
//
// Whole rows go through the row shuffle; only the pixel where the data end
// follows the byte-at-a-time rules: a read that finds no data stores 0xFF,
// and the end is noticed after the pixel's third byte, so data of exactly
// 245,760 bytes convert without a notice.
#include "bitmap/bmp_conversion.h"

#include <algorithm>

#include "bitmap/bmp_rows.h"

namespace kestrum {

namespace {

constexpr std::size_t kBytesPerPixel = 3;
constexpr std::size_t kPixels = static_cast<std::size_t>(kBmpWidth) * kBmpHeight;

void StorePixel(const std::uint8_t stored[3], std::size_t pixel, PlanarImage& planes) {
  const int row = static_cast<int>(pixel / kBmpWidth);
  const int column = static_cast<int>(pixel % kBmpWidth);
  for (std::size_t b = 0; b < kBytesPerPixel; ++b)
    planes[PlanarOffset(row, column, kStoredBytePlanes[b])] = stored[b];
}

}  // namespace

BitmapBytes BitmapBytesOfFile(const std::uint8_t* file, std::size_t size) {
  BitmapBytes bytes;
  bytes.headers = file;
  bytes.headerBytes = std::min(size, kBmpHeadersSize);
  if (bytes.headerBytes == kBmpHeadersSize) {
    const std::uint32_t offBits = LoadLE32(file + kBfOffBits);
    if (offBits < size) {
      bytes.pixels = file + offBits;
      bytes.pixelBytes = std::min<std::size_t>(size - offBits, kPlanarImageSize);
    }
  }
  return bytes;
}

BmpRefusal CheckBmpHeaders(std::size_t headerBytes, const BmpInfoHeader& info) {
  if (headerBytes < kBmpHeadersSize) return BmpRefusal::kTooShort;
  BmpRefusal found = BmpRefusal::kNone;
  if (BmpWidth(info) != kBmpWidth)
    found = BmpRefusal::kWidth;
  else if (BmpHeight(info) == -kBmpHeight)
    found = BmpRefusal::kTopDown;
  else if (BmpHeight(info) != kBmpHeight)
    found = BmpRefusal::kHeight;
  else if (BmpCompression(info) != 0)
    found = BmpRefusal::kCompression;
  // The old header keeps width and height in 16 bits each, so the fields
  // read at the usual places say nothing the user could mend.
  if (found != BmpRefusal::kNone && BmpInfoSize(info) == kBmpCoreHeaderSize)
    found = BmpRefusal::kCoreHeader;
  return found;
}

BmpConversion ConvertBitmapBytes(const BitmapBytes& bitmap, PlanarImage& planes,
                                 BmpFileHeader& fileHeader, BmpInfoHeader& infoHeader,
                                 const std::function<void()>& endOfFileNotice) {
  BmpConversion result;
  // A short file leaves zeros, never the headers of an earlier bitmap.
  const std::size_t headerBytes =
      CopyBmpHeaders(bitmap.headers, bitmap.headerBytes, fileHeader, infoHeader);
  result.headerBytes = headerBytes;

  if (bitmap.readError != FileErrorCause::kNone) {
    planes.fill(kBackgroundByte);
    result.outcome = BmpOutcome::kReadError;
    result.readError = bitmap.readError;
    return result;
  }
  result.refusal = CheckBmpHeaders(headerBytes, infoHeader);
  if (result.refusal != BmpRefusal::kNone) {
    planes.fill(kBackgroundByte);
    result.outcome = BmpOutcome::kRefused;
    return result;
  }

  const std::size_t available = std::min(bitmap.pixelBytes, kPlanarImageSize);
  result.pixelBytes = available;
  const std::size_t wholePixels = available / kBytesPerPixel;
  const std::size_t wholeRows = wholePixels / kBmpWidth;
  // The pixel data may lie in the planar image itself. The bytes of a partial
  // last row go aside first; then file rows r and 255 - r, whose lines are
  // each other's places, are taken out together and shuffled back.
  std::uint8_t tail[kLineSize];
  const std::size_t tailBytes = available - wholeRows * kLineSize;
  if (tailBytes > 0)
    std::copy(bitmap.pixels + wholeRows * kLineSize, bitmap.pixels + available, tail);
  for (std::size_t low = 0; low < kBmpHeight / 2; ++low) {
    const std::size_t high = kBmpHeight - 1 - low;
    std::uint8_t rows[2][kLineSize];
    const std::size_t fileRow[2] = {low, high};
    for (int i = 0; i < 2; ++i)
      if (fileRow[i] < wholeRows)
        std::copy(bitmap.pixels + kLineSize * fileRow[i],
                  bitmap.pixels + kLineSize * (fileRow[i] + 1), rows[i]);
    for (int i = 0; i < 2; ++i) {
      std::uint8_t* line = planes.data() + kLineSize * (kBmpHeight - 1 - fileRow[i]);
      if (fileRow[i] < wholeRows)
        ShuffleRow(rows[i], line);
      else
        std::fill(line, line + kLineSize, kBackgroundByte);
    }
  }
  if (wholePixels == kPixels) return result;

  const std::size_t firstInTail = wholeRows * kBmpWidth;
  for (std::size_t pixel = firstInTail; pixel < wholePixels; ++pixel)
    StorePixel(tail + kBytesPerPixel * (pixel - firstInTail), pixel, planes);
  // The pixel in which the data end: what was there, then 0xFF for each read
  // that found no data.
  std::uint8_t last[kBytesPerPixel];
  for (std::size_t b = 0; b < kBytesPerPixel; ++b) {
    const std::size_t at = kBytesPerPixel * (wholePixels - firstInTail) + b;
    last[b] = at < tailBytes ? tail[at] : kEndOfFileByte;
  }
  StorePixel(last, wholePixels, planes);
  if (endOfFileNotice) endOfFileNotice();
  result.outcome = BmpOutcome::kEndOfFile;
  return result;
}

}  // namespace kestrum
