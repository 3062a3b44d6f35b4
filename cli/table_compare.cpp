// The comparison behind "kestrum-cli compare". Samples are read as the table
// they belong to wherever either file holds most of that table's samples, so
// a Table 1 after a Table 0 is explained in both tables' terms; help blocks
// show both texts around their first difference, escaped as info escapes them.
#include "cli/table_compare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/byte_escape.h"
#include "cli/file_info.h"
#include "generation/table_kind.h"

namespace kestrum::cli {

namespace {

constexpr std::size_t kSamplesShown = 3;  // the first few differing samples named
constexpr std::size_t kTextContext = 24;  // bytes of text shown either side of a difference
constexpr std::uint8_t kLeastShownDifference = 96;

// One row of the brief table. The unit of the two counts depends on the region: samples, bytes,
// pixels or lines, so rows can't be added up.
struct Region {
  std::string key;  // the brief table's name for it
  std::size_t differing = 0;
  std::size_t total = 0;
};

// Counts the samples of run that bytes has in common with a generated table. A sample of several
// bytes matches only when all of them do; bytes must reach to the end of the run.
std::size_t MatchingSamples(const Bytes& bytes, const SampleRun& run, const TableImage& table) {
  std::size_t matching = 0;
  for (std::size_t k = 0; k < run.count; ++k) {
    const std::size_t from = run.start + k * run.size;
    matching += std::equal(&table[from], &table[from + run.size], &bytes[from]);
  }
  return matching;
}

// Turns the half-open range from..to into the inclusive one a reader expects: 0 and 512 give
// "bytes 0-511". to must be above from, since an empty range at 0 would wrap.
std::string Range(std::size_t from, std::size_t to) {
  return "bytes " + std::to_string(from) + "-" + std::to_string(to - 1);
}

// Describes one run of samples and leaves its counts in region, whose differing must come in as
// zero because it is counted up in place and also decides how many samples are named.
std::string SamplesLine(const Bytes& a, const Bytes& b, const TableKind& kind, Region* region) {
  const SampleRun& run = kind.samples;
  std::string listed;
  for (std::size_t k = 0; k < run.count; ++k) {
    const std::uint8_t* pa = &a[run.start + k * run.size];
    const std::uint8_t* pb = &b[run.start + k * run.size];
    // Samples are compared as stored bytes; value() is used only to print the ones that differ.
    if (std::equal(pa, pa + run.size, pb)) continue;
    // The count rises for every differing sample, but only the first three are listed. With five
    // differing, the line names three and ends in ", ...".
    if (++region->differing <= kSamplesShown)
      listed += (listed.empty() ? ": sample " : ", sample ") + std::to_string(k) + " is " +
                std::to_string(run.value(pa)) + " and " + std::to_string(run.value(pb));
  }
  region->total = run.count;
  std::string line = std::string(kind.name) + " samples (" + Range(run.start, run.End()) + "): ";
  if (region->differing == 0) return line + "equal\n";
  line +=
      std::to_string(region->differing) + " of " + std::to_string(run.count) + " differ" + listed;
  return line + (region->differing > kSamplesShown ? ", ...\n" : "\n");
}

// The block's text: its bytes up to the zero byte, or all 512.
std::size_t TextLength(const std::uint8_t* block) {
  // find returns the block's end when there is no zero byte, which makes the length 512 without a
  // special case.
  return static_cast<std::size_t>(std::find(block, block + kHelpBlockSize, 0) - block);
}

// The text's bytes from before the difference at d to after it, escaped.
std::string TextAround(const std::uint8_t* block, std::size_t d) {
  const std::size_t length = TextLength(block);
  // With d 100 in a text of 200 bytes this shows bytes 76 to 123 and dots on both sides. With d 10
  // it starts at byte 0, without leading dots.
  const std::size_t from = d > kTextContext ? d - kTextContext : 0;
  const std::size_t to = std::min(length, d + kTextContext);
  std::string text = from > 0 ? "..." : "";
  // A d more than 24 bytes past the text's end would put from beyond to; the test then shows an
  // empty text instead of letting the unsigned subtraction wrap.
  text += "\"" + EscapeBytes(block + from, to > from ? to - from : 0) + "\"";
  return text + (to < length ? "..." : "");
}

// Tells apart two cases: the texts themselves differ, or they are the same and only the bytes
// behind the zero byte do. Bytes are counted over the whole block in both cases.
std::string HelpBlockLine(const Bytes& a, const Bytes& b, const HelpBlockRegion& block,
                          Region* region) {
  const std::size_t start = block.start;
  const std::uint8_t* ba = &a[start];
  const std::uint8_t* bb = &b[start];
  std::string line = "Help block " + std::to_string(block.number) + " (" +
                     Range(start, start + kHelpBlockSize) + "): ";
  region->total = kHelpBlockSize;
  std::size_t first = kHelpBlockSize;
  // Walking from the last byte down leaves first at the lowest differing byte, so one pass gives
  // both the count and the place. It stays at 512 when the blocks are equal.
  for (std::size_t i = kHelpBlockSize; i-- > 0;)
    if (ba[i] != bb[i]) {
      first = i;
      ++region->differing;
    }
  if (region->differing == 0) return line + "equal\n";
  const std::size_t length = TextLength(ba);
  const std::string count = std::to_string(region->differing);
  // A first difference behind the zero byte means both texts are the same. At the zero byte itself
  // it does not: "Help" against "Help!" has first 4 and length 4, and goes on to the line that
  // shows both texts.
  if (first > length && length == TextLength(bb))
    return line + "the same text, " + TextAround(ba, 0) + "; " + count +
           " bytes behind its zero byte differ, from byte " + std::to_string(start + first) +
           " on\n";
  return line + count + " of " + std::to_string(kHelpBlockSize) + " bytes differ, from byte " +
         std::to_string(start + first) + " on: " + TextAround(ba, first) + " and " +
         TextAround(bb, first) + "\n";
}

// Covers what no sample run or help block has claimed, so covered must be complete before the call
// and hold an entry for each byte of a.
std::string OtherBytesLine(const Bytes& a, const Bytes& b, const std::vector<bool>& covered,
                           Region* region) {
  std::size_t first = a.size();
  std::size_t freshA = 0;
  std::size_t freshB = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (covered[i]) continue;
    ++region->total;
    if (a[i] == b[i]) continue;
    // a.size() is no valid index and stands for "none found yet".
    if (first == a.size()) first = i;
    ++region->differing;
    // Only differing bytes get here, so at most one of the two counters rises for a given byte. A
    // high count for one file means the other file has data where that one was left untouched.
    freshA += a[i] == kFreshImageByte;
    freshB += b[i] == kFreshImageByte;
  }
  std::string line = "Other bytes (" + std::to_string(region->total) + " outside the above): ";
  if (region->differing == 0) return line + "equal\n";
  return line + std::to_string(region->differing) + " differ, from byte " + std::to_string(first) +
         " on; of them untouched (0xFF) in A " + std::to_string(freshA) + ", in B " +
         std::to_string(freshB) + "\n";
}

std::string ResultLine(std::size_t differing, std::size_t size) {
  if (differing == 0) return "Result: equal\n";
  return "Result: " + std::to_string(differing) + " of " + std::to_string(size) + " bytes differ\n";
}

std::string BriefTable(const std::vector<Region>& regions) {
  std::string brief = "region\tdiffering\ttotal\n";
  for (const Region& r : regions)
    brief += r.key + "\t" + std::to_string(r.differing) + "\t" + std::to_string(r.total) + "\n";
  return brief;
}

// Runs over a's length; b must be at least as long.
std::size_t DifferingBytes(const Bytes& a, const Bytes& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Every comparison ends with the bytes that differ: the last region, the
// result line, the brief table made from the regions, and whether they are equal.
void Conclude(const Bytes& a, const Bytes& b, std::vector<Region>& regions, Comparison& result) {
  // Counted over the whole files again and not summed from the regions, because samples may be
  // several bytes wide and a BMP Table's rows also count lines.
  const std::size_t differing = DifferingBytes(a, b);
  regions.push_back({"bytes", differing, a.size()});
  result.report += ResultLine(differing, a.size());
  result.brief = BriefTable(regions);
  result.equal = differing == 0;
}

// Builds the report from the top down: sample runs, help blocks, then what is left. Each region
// marks its bytes in covered, which is how the last step knows the rest.
Comparison CompareTables(const Bytes& a, const Bytes& b) {
  Comparison result;
  std::vector<Region> regions;
  std::vector<bool> covered(a.size(), false);
  result.report = "Kind: table file, " + std::to_string(a.size()) + " bytes\n";
  for (const TableKind& kind : TableKinds()) {
    // A freshly made table of this kind is the reference its samples are recognised by.
    TableImage table{};
    kind.make(table, "", "");
    const SampleRun& run = kind.samples;
    const std::size_t half = run.count / 2;
    // One file with more than half of the samples is enough. In a run of 256, 129 matches qualify
    // and 128 do not. A skipped kind marks nothing, so its bytes are reported with the other bytes
    // or with a kind that does match.
    if (MatchingSamples(a, run, table) <= half && MatchingSamples(b, run, table) <= half) continue;
    // The row is added first and filled through back(). That pointer is good only until the next
    // push_back, so it is never kept.
    regions.push_back({std::string(kind.id) + "_samples"});
    result.report += SamplesLine(a, b, kind, &regions.back());
    std::fill(covered.begin() + static_cast<std::ptrdiff_t>(run.start),
              covered.begin() + static_cast<std::ptrdiff_t>(run.End()), true);
  }
  for (const HelpBlockRegion& block : HelpBlocks()) {
    regions.push_back({"help_block_" + std::to_string(block.number)});
    result.report += HelpBlockLine(a, b, block, &regions.back());
    std::fill(covered.begin() + static_cast<std::ptrdiff_t>(block.start),
              covered.begin() + static_cast<std::ptrdiff_t>(block.start + block.size), true);
  }
  // Has to follow both loops, or bytes of a later region would be counted here too.
  regions.push_back({"other_bytes"});
  result.report += OtherBytesLine(a, b, covered, &regions.back());
  Conclude(a, b, regions, result);
  return result;
}

// Compares pixel by pixel in each plane, while lines and the largest difference are gathered
// across all three planes.
Comparison CompareBmpTables(const Bytes& a, const Bytes& b) {
  struct Plane {
    const char* name;
    std::size_t offset;
  };
  const Plane planes[] = {{"green", kGreenPlane}, {"blue", kBluePlane}, {"red", kRedPlane}};
  Comparison result;
  std::vector<Region> regions;
  // One flag a line, shared by the planes: a line that differs in green and red counts once.
  std::vector<bool> lines(kBmpHeight, false);
  int largest = 0;
  std::size_t largestAt = 0;
  const char* largestPlane = "";
  result.report = "Kind: BMP Table file, " + std::to_string(a.size()) + " bytes\n";
  const std::size_t pixels = static_cast<std::size_t>(kBmpWidth) * kBmpHeight;
  for (const Plane& plane : planes) {
    Region region{std::string(plane.name) + "_pixels", 0, pixels};
    for (std::size_t line = 0; line < kBmpHeight; ++line)
      for (std::size_t c = 0; c < kPlaneSize; ++c) {
        // Each line stores its planes one after another, so a pixel lies at its line's start plus
        // the plane's offset plus the column.
        const std::size_t at = line * kLineSize + plane.offset + c;
        // Taken as int, so that 10 against 200 gives 190 and does not wrap in a byte.
        const int difference = std::abs(int{a[at]} - int{b[at]});
        if (difference == 0) continue;
        ++region.differing;
        lines[line] = true;
        // Strictly greater, so among equal differences the first one met is reported: planes in
        // the order of the array, then the lowest line and column.
        if (difference > largest) {
          largest = difference;
          largestAt = at;
          largestPlane = plane.name;
        }
      }
    std::string name = plane.name;
    // Capitalises the name for the report, 'g' to 'G'; this needs names that start with a
    // lower-case letter. The brief table keeps the lower-case form.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    result.report += name + " plane: " + std::to_string(region.differing) + " of " +
                     std::to_string(pixels) + " pixels differ\n";
    regions.push_back(region);
  }
  const std::size_t differingLines =
      static_cast<std::size_t>(std::count(lines.begin(), lines.end(), true));
  regions.push_back({"lines", differingLines, kBmpHeight});
  result.report += "Lines with a difference: " + LineRanges(lines) + "\n";
  if (largest > 0) {
    char values[32];
    std::snprintf(values, sizeof values, "0x%02X and 0x%02X", a[largestAt], b[largestAt]);
    // Gets line and column back from the byte's position. The second remainder removes the plane's
    // offset, which works as long as the offsets are multiples of kPlaneSize.
    result.report += "Largest difference: " + std::to_string(largest) + ", " + largestPlane +
                     " plane, line " + std::to_string(largestAt / kLineSize) + ", column " +
                     std::to_string(largestAt % kLineSize % kPlaneSize) + " (" + values + ")\n";
  }
  // Unlike the other rows this holds a value, not a count: the largest difference out of the 255 a
  // byte allows.
  regions.push_back({"largest_difference", static_cast<std::size_t>(largest), 255});
  Conclude(a, b, regions, result);
  return result;
}

}  // namespace

// Only a's length is looked at, and whatever is not a table file is taken for a BMP Table; the
// caller must have checked both lengths.
Comparison CompareTableFiles(const Bytes& a, const Bytes& b) {
  return a.size() == kTableImageSize ? CompareTables(a, b) : CompareBmpTables(a, b);
}

// Every byte of picture is written, so it need not be cleared first; a and b must be at least as
// long as it is.
void DifferencePicture(const Bytes& a, const Bytes& b, PlanarImage& picture) {
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const int difference = std::abs(int{a[i]} - int{b[i]});
    // A difference of 1 becomes 96 and one of 200 stays 200. The result is at most 255, so the
    // cast loses nothing.
    picture[i] = difference == 0
                     ? 0
                     : static_cast<std::uint8_t>(std::max<int>(difference, kLeastShownDifference));
  }
}

}  // namespace kestrum::cli
