// The data a hex file or an ELF file places in memory, gathered into regions
// whatever the order of its records, and the table taken out of them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/table_format.h"

namespace kestrum::formats {

inline constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

// Whether size bytes from address reach past 4 GiB, the most a 32-bit load
// address reaches (an ELF file's 64-bit address may be anything).
inline bool RunsPastFourGiB(std::uint64_t address, std::uint64_t size) {
  return address > kFourGiB || size > kFourGiB - address;
}

// Data records as srec_cat and objcopy take them: in any order, a record
// may repeat bytes that another placed when it places the same values there.
class MemoryImage {
 public:
  // false with *what when the data would overwrite other values, or run
  // past 4 GiB; line is the record's, kept for the region it starts.
  bool Add(std::uint64_t address, const std::uint8_t* data, std::size_t size, std::size_t line,
           std::string* what);
  bool empty() const { return pieces_.empty(); }
  // The regions in address order (touching pieces joined), moved out.
  std::vector<Region> Take();

 private:
  // By start; none overlaps another, and touching ones are joined by Take.
  std::map<std::uint64_t, Region> pieces_;
  // The gaps a record fills, kept between records so that a record in address
  // order allocates nothing but its bytes.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps_;
};

// A reader's last step: the image's regions into decoded, read in format;
// whole when an end or count record was seen. decoded->address is the first
// region's; decoded->bytes stay empty until TakeTable takes the table out of
// the regions. False with *error when there is no data.
bool FinishImage(MemoryImage& image, TableFormat format, bool whole, std::size_t lastLine,
                 Decoded* decoded, DecodeError* error);

// What the caller wants of a file that may hold more than a table.
struct TableRequest {
  std::optional<std::uint32_t> at;    // the table's address; none: the file's only region
  std::string section;                // in an ELF file: the section that holds the table
  std::vector<std::size_t> sizes;     // the table lengths the caller takes
  std::optional<std::size_t> prefer;  // of those, the one taken when several fit
};

// "0x08000000-0x080001FF (512 bytes)".
std::string RegionText(const Region& region);

// The table out of decoded->regions into decoded->bytes and ->address (the
// regions are dropped then). Without request.at the file must hold one
// region, which is the table. With it the table is the data from at on: as
// long as the region runs when that is one of request.sizes, else the one
// size that fits in it. False with *error when no region holds at, when the
// file holds several and no --at, when a table is cut short (the region ends
// before any size), or when two sizes fit.
bool TakeTable(const TableRequest& request, Decoded* decoded, DecodeError* error);

}  // namespace kestrum::formats
