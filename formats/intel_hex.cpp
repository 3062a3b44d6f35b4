// Intel HEX records: ":", the byte count, a 16-bit address, the record type,
// the data, and a checksum that brings the sum of all bytes to zero.
#include "formats/intel_hex.h"

#include <algorithm>

#include "formats/memory_image.h"
#include "formats/record_text.h"

namespace kestrum::formats {

namespace {

// Spells a run of bytes as Intel HEX records and reads such records back. The writer walks the
// data once, puts out an address record whenever the upper 16 address bits change, and cuts data
// records at each 64 KiB boundary. The reader checks each line's digits, length and checksum
// before it acts on the type; address records set a base that later data records add to. Data
// collect in a ContiguousData, and decoded is filled only once the end-of-file record has been
// seen.
constexpr std::size_t kBytesPerRecord = 16;
constexpr std::uint64_t kSegment = 0x10000;  // what a record's 16-bit address reaches

enum RecordType : std::uint8_t {
  kData = 0x00,
  kEndOfFile = 0x01,
  kExtendedSegmentAddress = 0x02,
  kStartSegmentAddress = 0x03,
  kExtendedLinearAddress = 0x04,
  kStartLinearAddress = 0x05,
};

// Record layout after the colon.
constexpr std::size_t kCountByte = 0;
constexpr std::size_t kAddressBytes = 1;  // two, big-endian
constexpr std::size_t kTypeByte = 3;
constexpr std::size_t kDataStart = 4;

// size goes out as a single count byte, so it must not pass 255; the callers here give at most 16.
void AppendRecord(std::string& out, std::uint8_t type, std::uint16_t address,
                  const std::uint8_t* data, std::size_t size) {
  const std::uint8_t head[] = {static_cast<std::uint8_t>(size),
                               static_cast<std::uint8_t>(address >> 8),
                               static_cast<std::uint8_t>(address), type};
  std::uint8_t sum = 0;
  out += ':';
  AppendHexBytes(out, head, sizeof head, &sum);
  AppendHexBytes(out, data, size, &sum);
  // The two's complement of the sum, cut to a byte. For the end-of-file record the bytes add up to
  // 1, so 0xFF follows and the line is ":00000001FF"; a sum of 0 gives 0x100, which is cut to 00.
  AppendHexByte(out, static_cast<std::uint8_t>(0x100 - sum));
  out += kLineEnd;
}

}  // namespace

std::string WriteIntelHex(const std::uint8_t* data, std::size_t size, std::uint32_t address) {
  std::string out;
  // 64 bits wide, so that data ending right at 4 GiB do not wrap the address to 0.
  std::uint64_t at = address;
  std::uint64_t upper = 0;  // the upper 16 bits in force: 0 until a record says otherwise
  for (std::size_t done = 0; done < size;) {
    // Checked before each data record, not after, so data that end on a boundary leave no stray
    // address record. For 24 bytes at 0x0800FFF8: upper becomes 0x0800, 8 bytes go out up to the
    // boundary, upper becomes 0x0801, and the other 16 follow at offset 0.
    if ((at >> 16) != upper) {
      upper = at >> 16;
      const std::uint8_t high[] = {static_cast<std::uint8_t>(upper >> 8),
                                   static_cast<std::uint8_t>(upper)};
      AppendRecord(out, kExtendedLinearAddress, 0, high, 2);
    }
    // A record never runs past the end of its 64 KiB.
    const std::size_t length = static_cast<std::size_t>(
        std::min<std::uint64_t>({kBytesPerRecord, size - done, kSegment - (at & 0xFFFF)}));
    AppendRecord(out, kData, static_cast<std::uint16_t>(at & 0xFFFF), data + done, length);
    done += length;
    at += length;
  }
  // With size 0 this is the only record written.
  AppendRecord(out, kEndOfFile, 0, nullptr, 0);
  return out;
}

bool ReadIntelHex(const std::string& text, Decoded* decoded, DecodeError* error) {
  MemoryImage data;
  std::uint64_t base = 0;
  bool segmented = false;  // a type 02 base: data wrap within their 64 KiB segment
  bool ended = false;
  std::size_t lastLine = 0;
  std::string what;
  Bytes record;
  for (const TextLine& line : RecordLines(text, &lastLine)) {
    if (ended) return Refuse(line.number, "a record after the end-of-file record", error);
    if (line.text[0] != ':')
      return Refuse(line.number, "the record does not start with ':'", error);
    if (!ParseHexBytes(line.text, 1, &record, &what)) return Refuse(line.number, what, error);
    if (record.size() < kDataStart + 1)
      return Refuse(line.number, "the record is too short to hold its fields", error);
    const std::size_t count = record[kCountByte];
    if (record.size() != kDataStart + count + 1)
      return Refuse(line.number,
                    "the record's count says " + std::to_string(count) + " data bytes, it holds " +
                        std::to_string(record.size() - kDataStart - 1),
                    error);
    std::uint8_t sum = 0;
    for (std::uint8_t b : record) sum = static_cast<std::uint8_t>(sum + b);
    if (sum != 0) return Refuse(line.number, "bad checksum", error);
    const std::uint64_t offset =
        static_cast<std::uint64_t>(record[kAddressBytes]) << 8 | record[kAddressBytes + 1];
    const std::uint8_t* payload = &record[kDataStart];
    switch (record[kTypeByte]) {
      case kData:
        // Under a linear base (type 04, or none) a record may run on into
        // the next 64 KiB; a segment's offset wraps instead.
        if (segmented && offset + count > kSegment)
          return Refuse(line.number, "the data record runs past the end of its segment", error);
        if (!data.Add(base + offset, payload, count, line.number, &what))
          return Refuse(line.number, what, error);
        break;
      case kEndOfFile:
        ended = true;
        break;
      case kExtendedSegmentAddress:
      case kExtendedLinearAddress:
        if (count != 2)
          return Refuse(line.number, "an address record of other than 2 bytes", error);
        base = static_cast<std::uint64_t>(payload[0]) << 8 | payload[1];
        segmented = record[kTypeByte] == kExtendedSegmentAddress;
        base <<= segmented ? 4 : 16;
        break;
      case kStartSegmentAddress:
      case kStartLinearAddress:
        break;  // where a program would start: nothing to do with a table
      default:
        return Refuse(line.number, "unknown record type " + std::to_string(record[kTypeByte]),
                      error);
    }
  }
  if (!FinishImage(data, TableFormat::kIntelHex, ended, lastLine, decoded, error)) return false;
  decoded->name.clear();
  return true;
}

}  // namespace kestrum::formats
