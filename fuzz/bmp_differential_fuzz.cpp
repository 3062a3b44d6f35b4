// Differential fuzz target for the bitmap conversion: the fast conversion in
// memory against the byte-at-a-time reference, the bounded reader on a stream
// that cannot seek against the conversion in memory, and the SSSE3 row
// shuffle against the portable one. The input is the whole bitmap file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bitmap/bmp_conversion.h"
#include "bitmap/bmp_reader.h"
#include "bitmap/bmp_rows.h"
#include "tests/bitmap/bmp_reference.h"
#include "tests/io/memory_file_system.h"

namespace {

[[noreturn]] void Fail(const char* what, std::size_t at = 0) {
  std::fprintf(stderr, "bmp_differential_fuzz: %s (offset %zu)\n", what, at);
  std::abort();
}

void ExpectSameImage(const std::uint8_t* got, const std::uint8_t* want, const char* what) {
  if (std::memcmp(got, want, kestrum::kPlanarImageSize) == 0) return;
  std::size_t i = 0;
  while (got[i] == want[i]) ++i;
  Fail(what, i);
}

struct State {
  kestrum::test::ReferenceConversion reference;
  kestrum::PlanarImage fast;
  kestrum::PlanarImage streamed;
};

State& Scratch() {
  static auto state = std::make_unique<State>();
  return *state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrum;
  State& s = Scratch();
  test::ConvertByteAtATime(data, size, &s.reference);

  BmpFileHeader fileHeader;
  BmpInfoHeader infoHeader;
  int notices = 0;
  const BmpConversion fast = ConvertBitmapBytes(BitmapBytesOfFile(data, size), s.fast, fileHeader,
                                                infoHeader, [&] { ++notices; });
  ExpectSameImage(s.fast.data(), s.reference.planes.data(), "fast conversion differs");
  if (fast.outcome != s.reference.outcome) Fail("outcome differs");
  if (notices != s.reference.notices) Fail("notices differ");
  if (fileHeader != s.reference.fileHeader || infoHeader != s.reference.infoHeader)
    Fail("headers differ");

  // The reader, on a stream that cannot seek and so skips by reading.
  if (size > 0) {
    test::MemoryInput stream(Bytes(data, data + size), false);
    int streamNotices = 0;
    const BmpConversion streamed =
        ConvertBitmapStream(stream, s.streamed, fileHeader, infoHeader, [&] { ++streamNotices; });
    ExpectSameImage(s.streamed.data(), s.fast.data(), "streamed conversion differs");
    if (streamed.outcome != fast.outcome || streamNotices != notices ||
        streamed.pixelBytes != fast.pixelBytes)
      Fail("streamed outcome differs");
  }

  // The two row shuffles on whatever whole rows the input holds.
  if (ShuffleRowFunction ssse3 = ShuffleRowSsse3()) {
    for (std::size_t at = 0; at + kLineSize <= size; at += kLineSize) {
      std::uint8_t portableLine[kLineSize], ssse3Line[kLineSize];
      ShuffleRowPortable(data + at, portableLine);
      ssse3(data + at, ssse3Line);
      if (std::memcmp(portableLine, ssse3Line, kLineSize) != 0) Fail("SSSE3 shuffle differs", at);
    }
  }
  return 0;
}
