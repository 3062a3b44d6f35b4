// Regions of placed data and the table out of them; see the header.
#include "formats/memory_image.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "formats/record_text.h"

namespace kestrum::formats {

namespace {

std::string Sizes(const std::vector<std::size_t>& sizes, const std::string& last) {
  std::vector<std::string> each;
  for (std::size_t size : sizes) each.push_back(std::to_string(size));
  return JoinWords(each, last);
}

std::string RegionsText(const std::vector<Region>& regions) {
  std::vector<std::string> each;
  for (const Region& r : regions) each.push_back(RegionText(r));
  return JoinWords(each, "and");
}

}  // namespace

bool MemoryImage::Add(std::uint64_t address, const std::uint8_t* data, std::size_t size,
                      std::size_t line, std::string* what) {
  if (size == 0) return true;  // a record without data places nothing
  if (RunsPastFourGiB(address, size)) {
    *what = "the data record runs past 4 GiB";
    return false;
  }
  const std::uint64_t end = address + size;
  // Bytes placed already must be the same; the record's bytes outside them
  // are the gaps it fills.
  auto it = pieces_.upper_bound(address);
  if (it != pieces_.begin() && std::prev(it)->second.end() > address) --it;
  std::vector<std::pair<std::uint64_t, std::uint64_t>>& gaps = gaps_;
  gaps.clear();
  std::uint64_t placed = address;  // the record's bytes before it are placed already
  for (auto j = it; j != pieces_.end() && j->first < end; ++j) {
    const Region& r = j->second;
    const std::uint64_t from = std::max(address, r.address);
    const std::uint64_t to = std::min(end, r.end());
    for (std::uint64_t a = from; a < to; ++a)
      if (r.bytes[a - r.address] != data[a - address]) {
        *what = "the data record puts other data at " + HexAddress(a) +
                " than a record before it placed there";
        return false;
      }
    if (from > placed) gaps.emplace_back(placed, from);
    placed = std::max(placed, to);
  }
  if (placed < end) gaps.emplace_back(placed, end);
  // A gap that starts where a piece ends grows that piece (records in
  // address order make one piece); any other is a piece of its own. Pieces
  // never overlap, so each byte is copied once here and once in Take: records
  // in falling address order cost no more than in rising order.
  for (const auto& [from, to] : gaps) {
    const std::uint8_t* const bytes = data + (from - address);
    auto after = pieces_.lower_bound(from);
    if (after != pieces_.begin() && std::prev(after)->second.end() == from) {
      Region& before = std::prev(after)->second;
      before.bytes.insert(before.bytes.end(), bytes, bytes + (to - from));
      before.endLine = line;
    } else {
      pieces_.emplace_hint(after, from,
                           Region{from, Bytes(bytes, bytes + (to - from)), line, line});
    }
  }
  return true;
}

bool FinishImage(MemoryImage& image, TableFormat format, bool whole, std::size_t lastLine,
                 Decoded* decoded, DecodeError* error) {
  if (image.empty()) return Refuse(lastLine, "no data records", error);
  decoded->format = format;
  decoded->regions = image.Take();
  decoded->whole = whole;
  decoded->lastLine = lastLine;
  // The bytes stay in the regions until TakeTable takes the table out.
  decoded->bytes.clear();
  decoded->address = static_cast<std::uint32_t>(decoded->regions.front().address);
  return true;
}

std::vector<Region> MemoryImage::Take() {
  // Touching pieces join: a region starts with its first piece's line and
  // ends with its last's.
  std::vector<Region> regions;
  for (auto& [start, piece] : pieces_) {
    if (!regions.empty() && regions.back().end() == start) {
      Region& joined = regions.back();
      joined.bytes.insert(joined.bytes.end(), piece.bytes.begin(), piece.bytes.end());
      joined.endLine = piece.endLine;
    } else {
      regions.push_back(std::move(piece));
    }
  }
  pieces_.clear();
  return regions;
}

std::string RegionText(const Region& region) {
  return HexAddress(region.address) + "-" + HexAddress(region.end() - 1) + " (" +
         std::to_string(region.bytes.size()) + " bytes)";
}

bool TakeTable(const TableRequest& request, Decoded* decoded, DecodeError* error) {
  std::vector<Region>& regions = decoded->regions;
  if (regions.empty()) return Refuse(decoded->lastLine, "no data records", error);
  Region* region = &regions.front();  // not const: a whole region's bytes move out
  std::uint64_t from = region->address;
  if (!request.at) {
    if (regions.size() > 1)
      return Refuse(0,
                    "it holds " + std::to_string(regions.size()) + " regions, " +
                        RegionsText(regions) + ": give --at with the table's address",
                    error);
  } else {
    from = *request.at;
    const auto holds = std::find_if(regions.begin(), regions.end(), [&](const Region& r) {
      return r.address <= from && from < r.end();
    });
    if (holds == regions.end())
      return Refuse(0, "no data at " + HexAddress(from) + "; it holds " + RegionsText(regions),
                    error);
    region = &*holds;
  }
  const std::size_t offset = static_cast<std::size_t>(from - region->address);
  const std::size_t run = region->bytes.size() - offset;
  std::size_t length = run;
  const auto& sizes = request.sizes;
  if (request.at && !sizes.empty() && std::find(sizes.begin(), sizes.end(), run) == sizes.end()) {
    std::vector<std::size_t> fitting;
    std::copy_if(sizes.begin(), sizes.end(), std::back_inserter(fitting),
                 [run](std::size_t size) { return size <= run; });
    if (fitting.empty())
      return Refuse(region->endLine,
                    "the data from " + HexAddress(from) + " end after " + std::to_string(run) +
                        " bytes, short of a table: a gap or a table cut short",
                    error);
    if (fitting.size() > 1 && request.prefer &&
        std::find(fitting.begin(), fitting.end(), *request.prefer) != fitting.end())
      fitting = {*request.prefer};
    if (fitting.size() > 1)
      return Refuse(region->line,
                    "the data from " + HexAddress(from) + " run on for " + std::to_string(run) +
                        " bytes, room for a table of " + Sizes(fitting, "or") +
                        " bytes: compare it with a table file of the length meant",
                    error);
    length = fitting.front();
  }
  if (!decoded->whole && !sizes.empty() &&
      std::find(sizes.begin(), sizes.end(), length) == sizes.end())
    return Refuse(decoded->lastLine,
                  "the file ends without an end or count record, " + std::to_string(run) +
                      " bytes from " + HexAddress(from) + ", short of a table: it may be cut short",
                  error);
  // A table that is its whole region (a table file's only region) is moved,
  // not copied: the regions are dropped below.
  if (offset == 0 && length == region->bytes.size()) {
    decoded->bytes = std::move(region->bytes);
  } else {
    const auto begin = region->bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    decoded->bytes.assign(begin, begin + static_cast<std::ptrdiff_t>(length));
  }
  decoded->address = static_cast<std::uint32_t>(from);
  regions.clear();
  return true;
}

}  // namespace kestrum::formats
