// The bounded reader in front of the conversion: the headers in one read, a
// seek to the pixel data (or a skip by reading where the input cannot seek),
// and at most 245,760 pixel bytes in one more.
#include "bitmap/bmp_reader.h"

#include <algorithm>
#include <cerrno>

#include "base/scoped_handle.h"
#include "generation/file_system.h"

namespace kestrum {

namespace {

// Reads up to size bytes; fewer only at the end of the data or on a failure,
// whose cause goes to *failure.
std::size_t ReadUpTo(std::FILE* stream, std::uint8_t* into, std::size_t size,
                     FileErrorCause* failure) {
  errno = 0;
  const std::size_t got = std::fread(into, 1, size, stream);
  if (got < size && std::ferror(stream)) *failure = CauseOfReadFailure(stream, errno);
  return got;
}

// Moves a stream that cannot seek forward by reading, using scratch for the
// bytes passed over. Returns false at the end of the data or on a failure.
bool SkipByReading(std::FILE* stream, std::uint64_t count, std::uint8_t* scratch,
                   std::size_t scratchSize, FileErrorCause* failure) {
  while (count > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, scratchSize));
    const std::size_t got = ReadUpTo(stream, scratch, want, failure);
    if (got < want) return false;
    count -= got;
  }
  return true;
}

}  // namespace

BmpConversion ConvertBitmapStream(std::FILE* stream, PlanarImage& planes, BmpFileHeader& fileHeader,
                                  BmpInfoHeader& infoHeader,
                                  const std::function<void()>& endOfFileNotice) {
  BitmapBytes bitmap;
  std::uint8_t headers[kBmpHeadersSize];
  bitmap.headers = headers;
  bitmap.headerBytes = ReadUpTo(stream, headers, sizeof headers, &bitmap.readError);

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
    } else if (StreamCanSeek(stream)) {
      reached = SeekStreamTo(stream, offBits);
      if (!reached) bitmap.readError = FileErrorCause::kBadSeek;
    } else {
      reached = SkipByReading(stream, offBits - kBmpHeadersSize, pixels, kPlanarImageSize,
                              &bitmap.readError);
    }
    if (reached)
      have += ReadUpTo(stream, pixels + have, kPlanarImageSize - have, &bitmap.readError);
    bitmap.pixelBytes = have;
  }
  return ConvertBitmapBytes(bitmap, planes, fileHeader, infoHeader, endOfFileNotice);
}

BmpConversion ConvertBitmap(const std::string& path, PlanarImage& planes, BmpFileHeader& fileHeader,
                            BmpInfoHeader& infoHeader,
                            const std::function<void()>& endOfFileNotice) {
  errno = 0;
  ScopedFile file(std::fopen(path.c_str(), "rb"));
  // A folder opens for reading on POSIX; it is no bitmap, whatever it holds.
  if (file && StreamIsFolder(file.get())) {
    file.Close();
    errno = EISDIR;
  }
  if (!file) {
    BmpConversion result;
    planes.fill(kBackgroundByte);
    result.outcome = BmpOutcome::kNotOpened;
    result.openErrno = errno;
    return result;
  }
  // Unbuffered: one read for the headers, a seek, and one read of the pixel
  // data straight into their buffer.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  return ConvertBitmapStream(file.get(), planes, fileHeader, infoHeader, endOfFileNotice);
}

}  // namespace kestrum
