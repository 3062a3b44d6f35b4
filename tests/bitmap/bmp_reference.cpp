// The byte-at-a-time conversion: seek to bfOffBits, three single-byte reads
// per pixel, the end-of-file indicator tested once per pixel after its third
// byte. Only the header check is shared with the product.
#include "tests/bitmap/bmp_reference.h"

#include "bitmap/bitmap_header.h"
#include "bitmap/planar_image.h"

namespace kestrum::test {

namespace {

// getc over memory: -1 for a read that finds no data, and AtEnd only once
// such a read has happened, never merely on reaching the last byte.
class MemoryStream {
 public:
  MemoryStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  void Seek(std::uint64_t offset) { pos_ = offset; }
  int Get() {
    if (pos_ >= size_) {
      atEnd_ = true;
      return -1;
    }
    return data_[pos_++];
  }
  std::size_t Read(std::uint8_t* into, std::size_t count) {
    std::size_t got = 0;
    for (int c; got < count && (c = Get()) != -1; ++got) into[got] = static_cast<std::uint8_t>(c);
    return got;
  }
  bool AtEnd() const { return atEnd_; }

 private:
  const std::uint8_t* data_;
  std::uint64_t size_;
  std::uint64_t pos_ = 0;
  bool atEnd_ = false;
};

}  // namespace

void ConvertByteAtATime(const std::uint8_t* file, std::size_t size, ReferenceConversion* result) {
  ReferenceConversion& r = *result;
  r.planes.fill(kBackgroundByte);
  r.fileHeader.fill(0);
  r.infoHeader.fill(0);
  r.notices = 0;
  MemoryStream stream(file, size);
  stream.Seek(0);
  std::size_t headerBytes = stream.Read(r.fileHeader.data(), r.fileHeader.size());
  stream.Seek(kBmpFileHeaderSize);
  headerBytes += stream.Read(r.infoHeader.data(), r.infoHeader.size());
  if (CheckBmpHeaders(headerBytes, r.infoHeader) != BmpRefusal::kNone) {
    r.outcome = BmpOutcome::kRefused;
    return;
  }
  stream.Seek(BmpOffBits(r.fileHeader));
  r.outcome = BmpOutcome::kConverted;
  for (int row = 0; row < kBmpHeight; ++row) {
    for (int column = 0; column < kBmpWidth; ++column) {
      for (std::size_t plane : kStoredBytePlanes)
        r.planes[PlanarOffset(row, column, plane)] = static_cast<std::uint8_t>(stream.Get() & 0xFF);
      if (stream.AtEnd()) {
        ++r.notices;
        r.outcome = BmpOutcome::kEndOfFile;
        return;
      }
    }
  }
}

}  // namespace kestrum::test
