// The inflated bytes are only counted and their rows' first bytes looked
// at, through a small buffer: the check takes the time of one more inflate
// and no memory that grows with the picture.
#include "picture/png_data_check.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/crc32.h"
#include "base/little_endian.h"

namespace kestrum {

namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC

// Where each filter byte of the seven passes falls in the inflated stream.
class PassRows {
 public:
  // pass_ starts at -1, so this first call settles on the first pass that holds pixels. With a
  // width or height of 0 it runs straight to 7 and Complete() holds at once.
  PassRows(std::uint32_t width, std::uint32_t height, int bitsPerPixel)
      : width_(width), height_(height), bits_(bitsPerPixel) {
    NextPass();
  }
  // The next inflated bytes: false at a filter type beyond 4.
  bool Take(const std::uint8_t* bytes, std::size_t n) {
    // The state lives in the members, so the stream may be split anywhere between calls. With
    // left_ at 0 the next byte is a filter type; otherwise left_ bytes of the current row are
    // still to be skipped.
    for (std::size_t i = 0; i < n;) {
      if (pass_ >= 7) return true;  // more than the picture holds: libpng lets it pass
      if (left_ == 0) {
        if (bytes[i] > 4) return false;
        ++i;
        left_ = rowBytes_;
        // rows_ drops when a row's filter byte arrives, not at the row's end, so the last row is
        // over only when rows_ and left_ are both 0.
        if (--rows_ == 0 && left_ == 0) NextPass();
        continue;
      }
      const std::size_t step = std::min<std::size_t>(left_, n - i);
      i += step;
      left_ -= step;
      if (left_ == 0 && rows_ == 0) NextPass();
    }
    return true;
  }
  bool Complete() const { return pass_ >= 7; }

 private:
  void NextPass() {
    static const int kX0[] = {0, 4, 0, 2, 0, 1, 0}, kDx[] = {8, 8, 4, 4, 2, 2, 1};
    static const int kY0[] = {0, 0, 4, 0, 2, 0, 1}, kDy[] = {8, 8, 8, 4, 4, 2, 2};
    for (++pass_; pass_ < 7; ++pass_) {
      // The comparison keeps the unsigned subtraction from wrapping on narrow pictures. Width 3
      // gives pass 1 (from column 4) nothing, and pass 4 (every second column) (3 - 0 + 2 - 1) / 2
      // = 2 pixels.
      const std::uint64_t w = width_ > static_cast<std::uint32_t>(kX0[pass_])
                                  ? (width_ - kX0[pass_] + kDx[pass_] - 1) / kDx[pass_]
                                  : 0;
      const std::uint64_t h = height_ > static_cast<std::uint32_t>(kY0[pass_])
                                  ? (height_ - kY0[pass_] + kDy[pass_] - 1) / kDy[pass_]
                                  : 0;
      // An empty pass has no filter bytes in the stream either, so it is skipped whole.
      if (w == 0 || h == 0) continue;
      rowBytes_ = (w * static_cast<std::uint64_t>(bits_) + 7) / 8;
      rows_ = h;
      left_ = 0;
      return;
    }
  }

  std::uint32_t width_, height_;
  int bits_;
  int pass_ = -1;
  std::uint64_t rowBytes_ = 0, rows_ = 0, left_ = 0;
};

}  // namespace

std::string InterlacedPngFault(const std::uint8_t* data, std::size_t size, std::uint32_t width,
                               std::uint32_t height, int bitsPerPixel) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "no memory to check its data";
  PassRows rows(width, height, bitsPerPixel);
  std::uint8_t buffer[1 << 15];
  bool ended = false;
  std::string fault;
  std::size_t at = kSignatureSize;
  while (fault.empty()) {
    // Compared by subtraction, so that a length near the 32-bit limit cannot overflow the sum.
    if (size < at || size - at < kChunkOverhead) {
      fault = "the file ends early";
      break;
    }
    const std::uint32_t length = LoadBE32(data + at);
    const std::uint8_t* type = data + at + 4;
    if (length > size - at - kChunkOverhead) {
      fault = "the file ends early";
      break;
    }
    // The CRC covers the type and the data, and is stored right after them.
    if (Crc32(type, std::size_t{length} + 4) != LoadBE32(type + 4 + length)) {
      fault = std::string(reinterpret_cast<const char*>(type), 4) + ": CRC error";
      break;
    }
    if (std::memcmp(type, "IEND", 4) == 0) break;
    // One zlib stream runs through all the IDAT chunks, so z keeps its state from chunk to chunk.
    if (std::memcmp(type, "IDAT", 4) == 0 && !ended) {
      z.next_in = const_cast<Bytef*>(type + 4);
      z.avail_in = length;
      while (z.avail_in > 0 && !ended) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
          fault = z.msg ? z.msg : "its compressed data are damaged";
          break;
        }
        if (!rows.Take(buffer, sizeof buffer - z.avail_out)) {
          fault = "its rows are damaged";
          break;
        }
        ended = status == Z_STREAM_END;
      }
    }
    at += kChunkOverhead + length;
  }
  // Faults leave the loop by break, not return, so that the inflate state is released here.
  inflateEnd(&z);
  if (fault.empty() && (!ended || !rows.Complete())) fault = "not enough image data";
  return fault;
}

}  // namespace kestrum
