// The bounded reader in front of the conversion: the headers in one read, a
// seek to the pixel data (or a skip by reading where the input cannot seek),
// and at most 245,760 pixel bytes in one more.
#include "bitmap/bmp_reader.h"

#include <algorithm>
#include <memory>

namespace kestrum {

namespace {

// Reads up to size bytes; fewer only at the end of the data or on a failure,
// whose cause goes to *failure.
std::size_t ReadNoting(InputFile& stream, std::uint8_t* into, std::size_t size,
                       FileErrorCause* failure) {
  std::size_t got = 0;
  const FileErrorCause cause = stream.ReadUpTo(into, size, &got);
  if (cause != FileErrorCause::kNone) *failure = cause;
  return got;
}

}  // namespace

BmpConversion ConvertBitmapStream(InputFile& stream, PlanarImage& planes, BmpFileHeader& fileHeader,
                                  BmpInfoHeader& infoHeader,
                                  const std::function<void()>& endOfFileNotice) {
  BitmapBytes bitmap;
  std::uint8_t headers[kBmpHeadersSize];
  bitmap.headers = headers;
  bitmap.headerBytes = ReadNoting(stream, headers, sizeof headers, &bitmap.readError);

  BmpInfoHeader info{};
  if (bitmap.headerBytes == kBmpHeadersSize)
    std::copy(headers + kBmpFileHeaderSize, headers + kBmpHeadersSize, info.begin());
  if (bitmap.readError == FileErrorCause::kNone &&
      CheckBmpHeaders(bitmap.headerBytes, info) == BmpRefusal::kNone) {
    // The pixel data go straight into the planar image, converted in place.
    std::uint8_t* const pixels = planes.data();
    bitmap.pixels = pixels;
    // Pixel data that begin inside the headers are in hand already; the
    // stream stands at byte 54 then.
    const std::uint32_t offBits = LoadLE32(headers + kBfOffBits);
    std::size_t have = 0;
    bool reached = true;
    if (offBits < kBmpHeadersSize) {
      have = kBmpHeadersSize - offBits;
      std::copy(headers + offBits, headers + kBmpHeadersSize, pixels);
    } else {
      reached = stream.SkipTo(offBits, &bitmap.readError);
    }
    if (reached)
      have += ReadNoting(stream, pixels + have, kPlanarImageSize - have, &bitmap.readError);
    bitmap.pixelBytes = have;
  }
  return ConvertBitmapBytes(bitmap, planes, fileHeader, infoHeader, endOfFileNotice);
}

BmpConversion ConvertBitmap(FileSystem& files, const std::string& path, PlanarImage& planes,
                            BmpFileHeader& fileHeader, BmpInfoHeader& infoHeader,
                            const std::function<void()>& endOfFileNotice) {
  BmpConversion result;
  // One read for the headers, a seek, and one read of the pixel data
  // straight into their buffer.
  std::unique_ptr<InputFile> file = files.OpenForReading(path, &result.openError);
  if (file) return ConvertBitmapStream(*file, planes, fileHeader, infoHeader, endOfFileNotice);
  planes.fill(kBackgroundByte);
  result.outcome = BmpOutcome::kNotOpened;
  return result;
}

}  // namespace kestrum
