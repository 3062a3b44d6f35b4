// S-records: "S", the type digit, a count of the bytes that follow (address,
// data and checksum), the address big-endian, the data, and a checksum that is
// the ones' complement of the sum of the count, address and data bytes.
#include "formats/srec.h"

#include <algorithm>

#include "formats/memory_image.h"
#include "formats/record_text.h"

namespace kestrum::formats {

namespace {

// Writes a run of bytes as S-records and reads them back. The writer picks one data record type
// for the whole file from the highest address, then puts out header, data, count and end records
// in that order. The reader checks each line's form, length and checksum before using its fields,
// and holds the data, the header text and the record count in locals. Only after an end record has
// been met do they reach decoded.
constexpr std::size_t kBytesPerRecord = 16;
constexpr std::size_t kHeaderMax = 64;  // the S0 text kept short, as loaders expect

// Address bytes of each record type, S0 to S9; 0 for S4, which is reserved.
constexpr std::size_t kAddressSize[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

// addressSize + size + 1 must fit the one count byte; the longest record written here, a full
// header, comes to 2 + 64 + 1 = 67.
void AppendRecord(std::string& out, int type, std::uint64_t address, const std::uint8_t* data,
                  std::size_t size) {
  const std::size_t addressSize = kAddressSize[type];
  const auto count = static_cast<std::uint8_t>(addressSize + size + 1);
  // Starts at count because AppendHexByte, which writes the count, adds nothing to the sum.
  std::uint8_t sum = count;
  out += 'S';
  out += static_cast<char>('0' + type);
  AppendHexByte(out, count);
  // Goes from the highest address byte down: 0x012345 in three bytes is written 01, 23, 45.
  for (std::size_t i = addressSize; i-- > 0;) {
    const auto b = static_cast<std::uint8_t>(address >> (8 * i));
    AppendHexBytes(out, &b, 1, &sum);
  }
  AppendHexBytes(out, data, size, &sum);
  // An S9 record with address 0 has count 3 and sum 3, so its checksum is 0xFC: "S9030000FC".
  AppendHexByte(out, static_cast<std::uint8_t>(~sum));
  out += kLineEnd;
}

}  // namespace

std::string WriteSrec(const std::uint8_t* data, std::size_t size, std::uint32_t address,
                      const std::string& header) {
  // The address of the last byte, not the one after it: 16 bytes at 0xFFF0 reach 0xFFFF and still
  // fit S1, while at 0xFFF8 they reach 0x10007 and need S2. Size 0 is set apart to keep size - 1
  // from wrapping.
  const std::uint64_t highest = std::uint64_t{address} + (size == 0 ? 0 : size - 1);
  const int dataType = highest <= 0xFFFF ? 1 : highest <= 0xFFFFFF ? 2 : 3;
  std::string out;
  const std::string name = header.substr(0, kHeaderMax);
  AppendRecord(out, 0, 0, reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
  std::size_t records = 0;
  for (std::size_t done = 0; done < size; done += kBytesPerRecord, ++records)
    AppendRecord(out, dataType, address + done, data + done,
                 std::min(kBytesPerRecord, size - done));
  // The record count travels in the address field, two bytes wide in S5 and three in S6.
  if (records <= 0xFFFF)
    AppendRecord(out, 5, records, nullptr, 0);
  else
    AppendRecord(out, 6, records, nullptr, 0);
  AppendRecord(out, 10 - dataType, address, nullptr, 0);  // S1 ends in S9, S2 in S8, S3 in S7
  return out;
}

bool ReadSrec(const std::string& text, Decoded* decoded, DecodeError* error) {
  MemoryImage data;
  std::string header;
  std::size_t records = 0;
  bool counted = false;  // an S5 or S6 record matched the data records before it
  bool ended = false;
  std::size_t lastLine = 0;
  std::string what;
  Bytes record;
  for (const TextLine& line : RecordLines(text, &lastLine)) {
    if (ended) return Refuse(line.number, "a record after the end record", error);
    if (line.text.size() < 2 || line.text[0] != 'S' || line.text[1] < '0' || line.text[1] > '9' ||
        line.text[1] == '4')
      return Refuse(line.number, "the record does not start with S0-S3 or S5-S9", error);
    const int type = line.text[1] - '0';
    if (!ParseHexBytes(line.text, 2, &record, &what)) return Refuse(line.number, what, error);
    const std::size_t addressSize = kAddressSize[type];
    if (record.size() < 1 + addressSize + 1)
      return Refuse(line.number, "the record is too short to hold its fields", error);
    if (record[0] != record.size() - 1)
      return Refuse(line.number,
                    "the record's count says " + std::to_string(record[0]) + " bytes follow it, " +
                        std::to_string(record.size() - 1) + " do",
                    error);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < record.size(); ++i)
      sum = static_cast<std::uint8_t>(sum + record[i]);
    if (static_cast<std::uint8_t>(~sum) != record.back())
      return Refuse(line.number, "bad checksum", error);
    std::uint64_t address = 0;
    for (std::size_t i = 0; i < addressSize; ++i) address = address << 8 | record[1 + i];
    const std::uint8_t* payload = &record[1 + addressSize];
    const std::size_t size = record.size() - 2 - addressSize;
    if (type == 0) {
      header.assign(payload, payload + size);
    } else if (type <= 3) {
      // S1, S2 and S3 may mix: srec_cat gives each record the shortest field.
      if (!data.Add(address, payload, size, line.number, &what))
        return Refuse(line.number, what, error);
      ++records;
    } else if (type == 5 || type == 6) {
      if (address != records)
        return Refuse(line.number,
                      "the count record says " + std::to_string(address) + " data records, " +
                          std::to_string(records) + " came before it",
                      error);
      counted = true;
    } else {
      ended = true;
    }
  }
  // srec_cat writes no end record for data without a start address: the
  // count record shows that the file is whole then.
  if (!FinishImage(data, TableFormat::kSrec, ended || counted, lastLine, decoded, error))
    return false;
  decoded->name = header;
  return true;
}

}  // namespace kestrum::formats
