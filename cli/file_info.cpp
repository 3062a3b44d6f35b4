// The table layout is checked against the core's own generators: a sample
// "is" Table 0's or Table 1's when it matches what MakeTable0 or MakeTable1
// writes there. Counts say what they count: a byte is untouched only when it
// is 0xFF and none of the recognised samples and texts covers it.
#include "cli/file_info.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/byte_escape.h"
#include "bitmap/planar_image.h"
#include "cli/input_length.h"
#include "cli/printable.h"
#include "generation/tables.h"

namespace kestrum::cli {

namespace {

// Which bytes of a table file the recognised samples and texts account for.
using Covered = std::vector<bool>;

std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

std::string Crc32Line(const Bytes& bytes) {
  const uLong crc = ::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()));
  return "CRC-32: 0x" + Hex(static_cast<unsigned>(crc), 8) + "\n";
}

bool AllFresh(const Bytes& bytes, std::size_t from, std::size_t to) {
  return std::all_of(&bytes[from], &bytes[0] + to,
                     [](std::uint8_t b) { return b == kFreshImageByte; });
}

void Cover(Covered& covered, std::size_t from, std::size_t to) {
  std::fill(covered.begin() + static_cast<std::ptrdiff_t>(from),
            covered.begin() + static_cast<std::ptrdiff_t>(to), true);
}

bool SampleMatches(const Bytes& bytes, const TableImage& expected, std::size_t k,
                   std::size_t sampleSize) {
  return std::equal(&expected[k * sampleSize], &expected[(k + 1) * sampleSize],
                    &bytes[k * sampleSize]);
}

// "yes", "untouched (all 0xFF)", or "no" with how many samples of the range
// match the generator's; the matching samples count as covered.
std::string SamplesVerdict(const Bytes& bytes, const TableImage& expected, std::size_t samples,
                           std::size_t sampleSize, Covered& covered) {
  if (AllFresh(bytes, 0, samples * sampleSize)) return "untouched (all 0xFF)";
  std::size_t matching = 0;
  for (std::size_t k = 0; k < samples; ++k)
    if (SampleMatches(bytes, expected, k, sampleSize)) {
      ++matching;
      Cover(covered, k * sampleSize, (k + 1) * sampleSize);
    }
  if (matching == samples) return "yes";
  return "no (" + std::to_string(matching) + " of " + std::to_string(samples) + " samples match)";
}

std::string HelpBlockLine(const Bytes& bytes, int number, std::size_t start,
                          const TableImage& table0, Covered& covered) {
  const std::size_t end = start + kHelpBlockSize;
  std::string line = "Help block " + std::to_string(number) + " (bytes " + std::to_string(start) +
                     "-" + std::to_string(end - 1) + "): ";
  if (AllFresh(bytes, start, end)) return line + "untouched (all 0xFF)\n";
  // Table 0 writes over help block 0 and the start of help block 1: where its
  // sample still stands at the block's start, no text was written since.
  if (SampleMatches(bytes, table0, start / kTable0SampleSize, kTable0SampleSize)) {
    if (end <= kTable0End) return line + "Table 0's samples, no help text\n";
    return line + "Table 0's samples in bytes " + std::to_string(start) + "-" +
           std::to_string(kTable0End - 1) + ", no help text\n";
  }
  const std::uint8_t* block = &bytes[start];
  const std::uint8_t* zero = std::find(block, block + kHelpBlockSize, 0);
  const std::size_t length = static_cast<std::size_t>(zero - block);
  Cover(covered, start, start + std::min(length + 1, kHelpBlockSize));
  line += "a text of " + CountOf(length, "byte", "bytes");
  if (length == kHelpBlockSize) line += ", no zero byte";
  return line + ": \"" + EscapeBytes(block, length) + "\"\n";
}

// A text written over Table 0 cuts the sample it ends in: the sample's bytes
// behind the text are still Table 0's where the next sample stands whole.
void CoverCutSamples(const Bytes& bytes, const TableImage& table0, Covered& covered) {
  for (std::size_t k = 0; k + 1 < kTable0Samples; ++k) {
    const std::size_t from = k * kTable0SampleSize;
    const std::size_t to = from + kTable0SampleSize;
    if (!covered[to] || !SampleMatches(bytes, table0, k + 1, kTable0SampleSize)) continue;
    bool cut = false;
    bool same = true;
    for (std::size_t i = from; i < to; ++i) {
      cut = cut || covered[i];
      same = same && (covered[i] || bytes[i] == table0[i]);
    }
    if (cut && same) Cover(covered, from, to);
  }
}

std::string DescribeTableFile(const Bytes& bytes) {
  TableImage table0{};
  MakeTable0(table0);
  TableImage table1{};
  MakeTable1(table1, "", "");
  Covered covered(bytes.size(), false);
  std::string text = "Kind: table file, " + std::to_string(bytes.size()) + " bytes\n";
  text += "Table 0 samples (bytes 0-" + std::to_string(kTable0End - 1) +
          "): " + SamplesVerdict(bytes, table0, kTable0Samples, kTable0SampleSize, covered) + "\n";
  text += "Table 1 samples (bytes 0-" + std::to_string(kTable1End - 1) +
          "): " + SamplesVerdict(bytes, table1, kTable1Samples, kTable1SampleSize, covered) + "\n";
  text += HelpBlockLine(bytes, 0, kHelpBlock0Start, table0, covered);
  text += HelpBlockLine(bytes, 1, kHelpBlock1Start, table0, covered);
  CoverCutSamples(bytes, table0, covered);
  std::size_t held = 0;
  std::size_t untouched = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (covered[i])
      ++held;
    else if (bytes[i] == kFreshImageByte)
      ++untouched;
  }
  const std::size_t other = bytes.size() - held - untouched;
  return text + "Bytes of the samples and texts above: " + std::to_string(held) + "\n" +
         "Untouched bytes (0xFF outside them): " + std::to_string(untouched) + "\n" +
         "Other bytes (left from earlier contents): " + std::to_string(other) + "\n" +
         Crc32Line(bytes);
}

std::string DescribeBmpTableFile(const Bytes& bytes) {
  const auto background = std::count(bytes.begin(), bytes.end(), kBackgroundByte);
  std::vector<bool> plain(kBmpHeight);
  for (std::size_t line = 0; line < plain.size(); ++line)
    plain[line] = std::all_of(&bytes[line * kLineSize], &bytes[0] + (line + 1) * kLineSize,
                              [](std::uint8_t b) { return b == kBackgroundByte; });
  return "Kind: BMP Table file, " + std::to_string(bytes.size()) + " bytes\n" +
         "Bytes of the background value 0x55 (a picture may hold it too): " +
         std::to_string(background) + " of " + std::to_string(bytes.size()) + "\n" +
         "Lines holding only 0x55 (as lines a conversion never reached): " + LineRanges(plain) +
         "\n" + Crc32Line(bytes);
}

}  // namespace

std::string LineRanges(const std::vector<bool>& lines) {
  std::string text;
  std::size_t count = 0;
  for (std::size_t first = 0; first < lines.size();) {
    if (!lines[first]) {
      ++first;
      continue;
    }
    std::size_t last = first;
    while (last + 1 < lines.size() && lines[last + 1]) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(first);
    if (last > first) text += "-" + std::to_string(last);
    count += last - first + 1;
    first = last + 1;
  }
  if (count == 0) return "none";
  if (count == lines.size()) return "all (" + text + ")";
  return text;
}

bool DescribeFile(const std::string& name, const Bytes& bytes, std::string* text) {
  if (bytes.size() == kTableImageSize)
    *text = name + "\n" + DescribeTableFile(bytes);
  else if (bytes.size() == kPlanarImageSize)
    *text = name + "\n" + DescribeBmpTableFile(bytes);
  else
    return false;
  return true;
}

}  // namespace kestrum::cli
