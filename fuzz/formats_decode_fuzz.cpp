// The table file readers on any text: they never crash or read out of
// bounds, and what one reads back it writes again as the same bytes at the
// same address, which then read back alike.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/c_array.h"
#include "formats/detect.h"
#include "formats/intel_hex.h"
#include "formats/srec.h"

using namespace kestrum::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes input(data, data + size);
  Decoded decoded;
  DecodeError error;
  TableFormat format{};
  if (DecodeTableFile(input, {4096, 245760}, &decoded, &error, &format) != DecodeOutcome::kDecoded)
    return 0;
  if (decoded.format == TableFormat::kBinary) return 0;
  std::string again;
  switch (decoded.format) {
    case TableFormat::kCArray:
      again = WriteCArray(decoded.bytes.data(), decoded.bytes.size(), {"t", "fuzz", "fuzz", 0});
      break;
    case TableFormat::kIntelHex:
      again = WriteIntelHex(decoded.bytes.data(), decoded.bytes.size(), decoded.address);
      break;
    default:
      again = WriteSrec(decoded.bytes.data(), decoded.bytes.size(), decoded.address, "fuzz");
      break;
  }
  Decoded back;
  if (DecodeTableFile(Bytes(again.begin(), again.end()), {}, &back, &error, &format) !=
          DecodeOutcome::kDecoded ||
      back.bytes != decoded.bytes || back.address != decoded.address)
    std::abort();
  return 0;
}
