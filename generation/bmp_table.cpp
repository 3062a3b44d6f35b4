// Bitmap conversion: file row r, column c goes to line 255 - r; of each
// pixel's three stored bytes the first goes to the blue plane, the second to
// the green plane and the third to the red plane (planes in the order green,
// blue, red).
#include "generation/bmp_table.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace kestrum {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Byte-at-a-time reads with the C library's getc semantics, served from a
// large block buffer: Get returns EOF (-1) for a read that finds no data, and
// AtEnd becomes true only once such a read has happened, never merely on
// reaching the last byte.
class ByteReader {
 public:
  explicit ByteReader(std::FILE* f) : file_(f), buffer_(64 * 1024) {}

  int Get() {
    if (pos_ == length_) {
      pos_ = 0;
      length_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
      if (length_ == 0) {
        if (std::feof(file_)) atEnd_ = true;
        return EOF;
      }
    }
    return buffer_[pos_++];
  }

  bool AtEnd() const { return atEnd_; }

 private:
  std::FILE* file_;
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 0;
  std::size_t length_ = 0;
  bool atEnd_ = false;
};

std::uint8_t LowByte(int c) {
  return static_cast<std::uint8_t>(c & 0xFF);
}

}  // namespace

BmpRefusal CheckBmpHeaders(std::size_t headerBytes, const BmpInfoHeader& info) {
  if (headerBytes < kBmpHeadersSize) return BmpRefusal::kTooShort;
  if (BmpWidth(info) != kBmpWidth) return BmpRefusal::kWidth;
  if (BmpHeight(info) == -kBmpHeight) return BmpRefusal::kTopDown;
  if (BmpHeight(info) != kBmpHeight) return BmpRefusal::kHeight;
  if (BmpCompression(info) != 0) return BmpRefusal::kCompression;
  return BmpRefusal::kNone;
}

BmpConversion ConvertBitmap(const std::string& path, PlanarImage& planes, BmpFileHeader& fileHeader,
                            BmpInfoHeader& infoHeader,
                            const std::function<void()>& endOfFileNotice) {
  BmpConversion result;
  planes.fill(kBackgroundByte);

  errno = 0;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    result.outcome = BmpOutcome::kNotOpened;
    result.openErrno = errno;
    return result;
  }

  // A short file leaves zeros, never the headers of an earlier bitmap.
  fileHeader.fill(0);
  infoHeader.fill(0);
  std::fseek(file.get(), 0, SEEK_SET);
  result.headerBytes = std::fread(fileHeader.data(), 1, fileHeader.size(), file.get());
  std::fseek(file.get(), static_cast<long>(kBmpFileHeaderSize), SEEK_SET);
  result.headerBytes += std::fread(infoHeader.data(), 1, infoHeader.size(), file.get());

  result.refusal = CheckBmpHeaders(result.headerBytes, infoHeader);
  if (result.refusal != BmpRefusal::kNone) {
    result.outcome = BmpOutcome::kRefused;
    return result;
  }

  // An offset at or past the end makes the first pixel read find the end.
  const std::uint32_t offBits = BmpOffBits(fileHeader);
  if (offBits > static_cast<std::uint32_t>(LONG_MAX))
    std::fseek(file.get(), 0, SEEK_END);
  else
    std::fseek(file.get(), static_cast<long>(offBits), SEEK_SET);

  ByteReader reader(file.get());
  for (int row = 0; row < kBmpHeight; ++row) {
    for (int column = 0; column < kBmpWidth; ++column) {
      for (std::size_t plane : kStoredBytePlanes)
        planes[PlanarOffset(row, column, plane)] = LowByte(reader.Get());
      // Once per pixel, after its third byte.
      if (reader.AtEnd()) {
        if (endOfFileNotice) endOfFileNotice();
        result.outcome = BmpOutcome::kEndOfFile;
        return result;
      }
    }
  }
  return result;
}

std::string BmpRefusalText(BmpRefusal refusal, std::size_t headerBytes, const BmpInfoHeader& info,
                           const std::string& path) {
  const std::string name = path.empty() ? "an unnamed file" : path;
  const std::string lead = name + " cannot be converted: ";
  const std::string need = "; a BMP Table needs a 320 x 256 bitmap.";
  switch (refusal) {
    case BmpRefusal::kNone:
      return {};
    case BmpRefusal::kTooShort:
      return lead + "it holds only " + std::to_string(headerBytes) +
             " bytes, too few for the 54 bytes of its headers.";
    case BmpRefusal::kWidth:
      return lead + "it is " + std::to_string(BmpWidth(info)) + " pixels wide" + need;
    case BmpRefusal::kHeight:
      return lead + "it is " + std::to_string(BmpHeight(info)) + " pixels high" + need;
    case BmpRefusal::kTopDown:
      return lead + "it is stored top-down (height -256); a BMP Table needs a bottom-up bitmap.";
    case BmpRefusal::kCompression:
      return lead + "it is compressed (compression " + std::to_string(BmpCompression(info)) +
             "); a BMP Table needs an uncompressed bitmap.";
  }
  return {};
}

}  // namespace kestrum
