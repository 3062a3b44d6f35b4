// The ELF reader on any bytes: it never reads outside the file or crashes,
// whether it gathers the loaded segments or looks for a section, and the
// regions it gives lie inside 4 GiB in address order without touching.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/elf.h"
#include "formats/table_format.h"

using namespace kestrum::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes file(data, data + size);
  for (const char* section : {"", ".kestrum"}) {
    Decoded decoded;
    DecodeError error;
    if (!ReadElf(file, section, &decoded, &error)) continue;
    std::uint64_t end = 0;
    for (const Region& r : decoded.regions) {
      if (r.bytes.empty() || r.end() > (std::uint64_t{1} << 32) || (end != 0 && r.address <= end))
        std::abort();
      end = r.end();
    }
  }
  return 0;
}
