// The table layout is checked against the core's own generators: a range "is"
// Table 0 or Table 1 when it matches what MakeTable0 or MakeTable1 writes.
#include "cli/file_info.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "generation/tables.h"

namespace kestrum::cli {

namespace {

std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

std::string Crc32Line(const Bytes& bytes) {
  const uLong crc = ::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()));
  return "CRC-32: 0x" + Hex(static_cast<unsigned>(crc), 8) + "\n";
}

// "yes", or "no" with how many samples of the range match the generator's.
std::string SamplesVerdict(const Bytes& bytes, const TableImage& expected, std::size_t samples,
                           std::size_t sampleSize) {
  std::size_t matching = 0;
  for (std::size_t k = 0; k < samples; ++k)
    matching += std::equal(&expected[k * sampleSize], &expected[(k + 1) * sampleSize],
                           &bytes[k * sampleSize]);
  if (matching == samples) return "yes";
  return "no (" + std::to_string(matching) + " of " + std::to_string(samples) + " samples match)";
}

std::string HelpBlockLine(const Bytes& bytes, int number, std::size_t start) {
  const std::uint8_t* block = &bytes[start];
  const std::uint8_t* end = block + kHelpBlockSize;
  std::string line = "Help block " + std::to_string(number) + " (bytes " + std::to_string(start) +
                     "-" + std::to_string(start + kHelpBlockSize - 1) + "): ";
  if (std::all_of(block, end, [](std::uint8_t b) { return b == kFreshImageByte; }))
    return line + "never written (all 0xFF)\n";
  const std::uint8_t* zero = std::find(block, end, 0);
  const std::size_t length = static_cast<std::size_t>(zero - block);
  line += std::to_string(length) + (length == 1 ? " byte" : " bytes");
  if (zero == end) line += ", no zero byte";
  return line + ": \"" + EscapeBytes(block, length) + "\"\n";
}

std::string DescribeTableFile(const Bytes& bytes) {
  TableImage table0{};
  MakeTable0(table0);
  TableImage table1{};
  MakeTable1(table1, "", "");
  const auto fresh = std::count(bytes.begin(), bytes.end(), kFreshImageByte);
  return "Kind: table file, " + std::to_string(bytes.size()) + " bytes\n" +
         "Table 0 samples (bytes 0-" + std::to_string(kTable0End - 1) +
         "): " + SamplesVerdict(bytes, table0, kTable0Samples, kTable0SampleSize) + "\n" +
         "Table 1 samples (bytes 0-" + std::to_string(kTable1End - 1) +
         "): " + SamplesVerdict(bytes, table1, kTable1Samples, kTable1SampleSize) + "\n" +
         HelpBlockLine(bytes, 0, kHelpBlock0Start) + HelpBlockLine(bytes, 1, kHelpBlock1Start) +
         "Bytes still 0xFF: " + std::to_string(fresh) + " of " + std::to_string(bytes.size()) +
         "\n" + Crc32Line(bytes);
}

std::string DescribeBmpTableFile(const Bytes& bytes) {
  const auto background = std::count(bytes.begin(), bytes.end(), kBackgroundByte);
  return "Kind: BMP Table file, " + std::to_string(bytes.size()) + " bytes\n" +
         "Background bytes (0x55): " + std::to_string(background) + " of " +
         std::to_string(bytes.size()) + "\n" + Crc32Line(bytes);
}

}  // namespace

std::string EscapeBytes(const std::uint8_t* data, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    switch (b) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (b >= 0x20 && b < 0x7F)
          out += static_cast<char>(b);
        else
          out += "\\x" + Hex(b, 2);
    }
  }
  return out;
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
