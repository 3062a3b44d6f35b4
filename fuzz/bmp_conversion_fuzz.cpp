// Fuzz target for the bitmap conversion: the input is the whole bitmap file,
// converted in memory. Each run checks the planar image, the headers, the
// outcome, the pixel byte count and the notice against a model of the
// conversion rules kept here on purpose: it shares no constants or helpers
// with the product, so a slip in either one shows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bmp_conversion.h"

namespace {

// The model's own view of the two files.
constexpr std::size_t kHeaderBytes = 54;
constexpr std::size_t kColumns = 320;
constexpr std::size_t kRows = 256;
constexpr std::size_t kLineBytes = 960;
constexpr std::size_t kImageBytes = kLineBytes * kRows;  // 245,760
// Plane position within a line for the pixel's first, second and third stored byte.
constexpr std::size_t kPlaneOfStoredByte[3] = {320, 0, 640};

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Expected {
  std::uint8_t* image;  // kImageBytes, kept from run to run
  bool refused = true;
  bool notice = false;
  std::uint64_t pixelBytes = 0;
};

// What the conversion must give for a file holding exactly these bytes.
// Left out of the coverage feedback and the sanitizers: it is the product's
// edges that should steer the fuzzer, and the model runs several times as
// fast without the counters and checks.
__attribute__((no_sanitize("coverage", "address", "undefined"))) Expected Model(
    const std::uint8_t* file, std::size_t size) {
  static std::vector<std::uint8_t> image(kImageBytes);
  Expected e{image.data()};
  std::memset(e.image, 0x55, kImageBytes);
  if (size < kHeaderBytes) return e;  // too short to hold its headers
  const auto width = static_cast<std::int32_t>(Le32(file + 18));
  const auto height = static_cast<std::int32_t>(Le32(file + 22));
  const std::uint32_t compression = Le32(file + 30);
  if (width != 320 || height != 256 || compression != 0) return e;
  e.refused = false;

  // Pixel bytes are read from bfOffBits on; a read past the end gives 0xFF,
  // and the end is noticed after the third byte of the pixel that met it.
  const std::uint64_t start = Le32(file + 10);
  const std::uint64_t available = start < size ? size - start : 0;
  e.pixelBytes = available < kImageBytes ? available : kImageBytes;
  for (std::uint64_t pixel = 0; pixel < kColumns * kRows; ++pixel) {
    const std::uint64_t row = pixel / kColumns;
    const std::uint64_t column = pixel % kColumns;
    const std::uint64_t line = kRows - 1 - row;  // rows are stored bottom-up
    bool ended = false;
    for (int b = 0; b < 3; ++b) {
      const std::uint64_t k = 3 * pixel + static_cast<std::uint64_t>(b);
      const bool present = k < available;
      ended = ended || !present;
      e.image[line * kLineBytes + kPlaneOfStoredByte[b] + column] =
          present ? file[start + k] : 0xFF;
    }
    if (ended) {
      e.notice = true;
      break;
    }
  }
  return e;
}

[[noreturn]] void Fail(const char* what, std::size_t at = 0) {
  std::fprintf(stderr, "bmp_conversion_fuzz: %s (offset %zu)\n", what, at);
  std::abort();
}

// Kept across runs on purpose: nothing of an earlier conversion may survive.
kestrum::PlanarImage& Planes() {
  static auto planes = std::make_unique<kestrum::PlanarImage>();
  return *planes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestrum::PlanarImage& planes = Planes();
  static kestrum::BmpFileHeader fileHeader;
  static kestrum::BmpInfoHeader infoHeader;
  int notices = 0;
  const kestrum::BmpConversion result = kestrum::ConvertBitmapBytes(
      kestrum::BitmapBytesOfFile(data, size), planes, fileHeader, infoHeader, [&] { ++notices; });

  const Expected e = Model(data, size);
  if (planes.size() != kImageBytes) Fail("planar image of the wrong size");
  // One memcmp keeps the per-byte comparisons out of the coverage feedback.
  if (std::memcmp(planes.data(), e.image, kImageBytes) != 0) {
    std::size_t i = 0;
    while (planes[i] == e.image[i]) ++i;
    Fail("planar image differs from the model", i);
  }
  if (notices != (e.notice ? 1 : 0)) Fail("notice given when it should not be, or not once");

  using kestrum::BmpOutcome;
  const BmpOutcome want = e.refused  ? BmpOutcome::kRefused
                          : e.notice ? BmpOutcome::kEndOfFile
                                     : BmpOutcome::kConverted;
  if (result.outcome != want) Fail("outcome differs from the model");
  if ((result.refusal != kestrum::BmpRefusal::kNone) != e.refused) Fail("refusal mismatch");
  if (result.headerBytes != (size < kHeaderBytes ? size : kHeaderBytes))
    Fail("header byte count differs");
  if (!e.refused && result.pixelBytes != e.pixelBytes) Fail("pixel byte count differs");

  // The headers hold the file's first 54 bytes, zeros where the file ends.
  for (std::size_t i = 0; i < kHeaderBytes; ++i) {
    const std::uint8_t want_byte = i < size ? data[i] : 0;
    const std::uint8_t got = i < 14 ? fileHeader[i] : infoHeader[i - 14];
    if (got != want_byte) Fail("header bytes differ from the file", i);
  }
  return 0;
}
