// Every place where the bytes FF C4 (a DHT marker) stand is checked, not only
// those that a walk of the segments reaches: the decoder finds markers in
// damaged entropy-coded data where no walk of ours would, so a walk that
// differs from its own by one byte would let a bad table through. In a sound
// JPEG the pair stands only at real markers (entropy-coded data stuff every
// FF with 00), and the tables of a real marker fit, so nothing sound is lost
// unless metadata carry the pair by chance before counts that cannot fit.
#include "generation/jpeg_guard.h"

namespace kestrum {

namespace {

constexpr std::uint8_t kMarker = 0xFF, kSoi = 0xD8, kDht = 0xC4;
constexpr std::size_t kMaxCodes = 256;
constexpr std::size_t kCounts = 16;

// The tables of the DHT segment whose length field is at at, as the decoder
// reads them: a byte past the end of the file reads as 0.
bool DhtFits(const std::uint8_t* data, std::size_t size, std::size_t at) {
  auto byte = [&](std::size_t i) -> std::size_t { return i < size ? data[i] : 0; };
  long left = static_cast<long>((byte(at) << 8) | byte(at + 1)) - 2;
  at += 2;
  while (left > 0) {
    std::size_t codes = 0;
    for (std::size_t i = 1; i <= kCounts; ++i) codes += byte(at + i);
    if (codes > kMaxCodes) return false;
    at += 1 + kCounts + codes;
    left -= static_cast<long>(1 + kCounts + codes);
    if (at >= size) break;
  }
  return true;
}

}  // namespace

bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || data[0] != kMarker || data[1] != kSoi) return true;
  for (std::size_t at = 2; at + 1 < size; ++at)
    if (data[at] == kMarker && data[at + 1] == kDht && !DhtFits(data, size, at + 2)) return false;
  return true;
}

}  // namespace kestrum
