// The table file readers on any text: they never crash or read out of
// bounds, and what one reads back it writes again as the same bytes at the
// same address, which then read back alike.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/detect.h"
#include "formats/table_format.h"

using namespace kestrum::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes input(data, data + size);
  Decoded decoded;
  DecodeError error;
  TableFormat format{};
  if (DecodeTableFile(input, {std::nullopt, "", {4096, 245760}, std::nullopt}, &decoded, &error, &format) != DecodeOutcome::kDecoded)
    return 0;
  if (decoded.format == TableFormat::kBinary) return 0;
  // Written again by its own record's writer.
  WriteRequest request;
  request.data = decoded.bytes.data();
  request.size = decoded.bytes.size();
  request.address = decoded.address;
  request.name = "t";
  request.kind = "fuzz";
  request.maker = "fuzz";
  const std::string again = RecordOf(decoded.format).write(request);
  Decoded back;
  if (DecodeTableFile(Bytes(again.begin(), again.end()), TableRequest{}, &back, &error, &format) !=
          DecodeOutcome::kDecoded ||
      back.bytes != decoded.bytes || back.address != decoded.address)
    std::abort();
  return 0;
}
