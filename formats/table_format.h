// The ways a table file can be stored (its raw bytes, a C header, Intel HEX,
// Motorola S-records), one record each: the name --format takes, how messages
// name it, its file extensions, the options it takes, and how it is told by
// its content, written and read back. Everything that lists the formats asks
// these records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::formats {

using Bytes = std::vector<std::uint8_t>;

enum class TableFormat { kBinary, kCArray, kIntelHex, kSrec };

// The text formats end every line with LF alone, on every platform.
inline constexpr const char* kLineEnd = "\n";

// One run of bytes without a gap in a file that places data at addresses
// (Intel HEX, S-records, an ELF file's segments).
struct Region {
  std::uint64_t address = 0;
  Bytes bytes;
  std::size_t line = 0;     // of the record that placed the first byte; 0 in a binary file
  std::size_t endLine = 0;  // of the record that placed the last byte
  std::uint64_t end() const { return address + bytes.size(); }
};

// A table file read back: its bytes and what its format said about them.
struct Decoded {
  TableFormat format = TableFormat::kBinary;
  Bytes bytes;
  std::uint32_t address = 0;  // the load address of the first byte (hex formats)
  std::string name;           // the C array's identifier, or the S0 header's text
  // What the hex readers found before the table is taken out of them
  // (TakeTable): every region in address order, and whether an end or count
  // record showed that the file was not cut short.
  std::vector<Region> regions;
  bool whole = true;
  std::size_t lastLine = 0;  // the file's last line, where a file cut short shows
  // Where in a larger file the table was found ("ELF section .logo"), or
  // empty when the file held the table alone.
  std::string within;
};

// Why a text file is not a table file in its format: the line (from 1) where
// that shows, and what is wrong there.
struct DecodeError {
  std::size_t line = 0;
  std::string what;
};

// Sets error to what is wrong at line; false, for a reader to return.
bool Refuse(std::size_t line, const std::string& what, DecodeError* error);

// The options of a writing command that only some formats take, as bits of
// FormatRecord::options. A new one gets the next bit and a row in
// FormatOptions().
enum FormatOption : unsigned {
  kOptionAddress = 1u << 0,  // --address: the load address of the first byte
  kOptionName = 1u << 1,     // --name: the identifier the table is declared by
  kOptionAlign = 1u << 2,    // --align: the table's alignment in memory
  kOptionSection = 1u << 3,  // --section: the linker section it is placed in
};

struct FormatOptionRecord {
  FormatOption option;
  const char* flag;  // "--address"
};
const std::vector<FormatOptionRecord>& FormatOptions();

// What a writer is given besides the table's bytes.
struct WriteRequest {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::uint32_t address = 0;    // with kOptionAddress
  std::string name;             // with kOptionName: a C identifier
  std::uint32_t alignment = 4;  // with kOptionAlign: a power of two
  std::string section;          // with kOptionSection: empty for the compiler's choice
  std::string kind;             // "Table 0", "BMP Table": the table the file holds
  std::string maker;            // the program and its version
  // The table's CRC-32, for a format that records it; computed only when asked.
  std::uint32_t (*crc32)(const std::uint8_t* data, std::size_t size) = nullptr;
};

// How strongly a text looks like a format. A text that opens with the
// format's own mark is taken before one that merely mentions another's.
enum class Recognition { kNo, kMentions, kOpensAs };

// What a file's description shows after the format's name.
enum class Described {
  kPlain,            // "binary"
  kName,             // "C array NAME"
  kAddress,          // "Intel HEX at 0x00010000"
  kAddressAndTitle,  // "S-records at 0x00000000, header \"Table 0\""
};

struct FormatRecord {
  TableFormat format;
  const char* arg;                      // --format's value: "ihex"
  const char* name;                     // how messages name it: "Intel HEX"
  const char* summary;                  // what --format's help says it is: "a C header"
  std::vector<const char*> extensions;  // lower case, with the dot; the first is a batch's
  unsigned options;                     // FormatOption bits it takes
  Described described;
  // The text formats (all but the raw bytes): how the content is recognised
  // (first is where its first non-blank character is), written and read.
  // The raw bytes have none of these: a file of a table's length is raw, and
  // raw bytes are written as they are.
  Recognition (*recognise)(const std::string& text, std::size_t first);
  std::string (*write)(const WriteRequest& request);
  bool (*read)(const std::string& text, Decoded* decoded, DecodeError* error);

  bool Takes(FormatOption option) const { return (options & option) != 0; }
  bool IsText() const { return write != nullptr; }
  // The extension of the files a batch writes: ".tbl", ".h", ".hex", ".srec".
  const char* BatchExtension() const { return extensions.front(); }
};

// Every format, in the order help texts list them.
const std::vector<FormatRecord>& TableFormats();
const FormatRecord& RecordOf(TableFormat format);

// The values of --format and how messages name a format.
const char* FormatArg(TableFormat format);
std::optional<TableFormat> FormatFromArg(const std::string& arg);
const char* FormatName(TableFormat format);

// The format that path's extension stands for (".h" a C array, ".hex" Intel
// HEX, ".s19" S-records, ".bin" raw bytes, ...); none for any other extension.
std::optional<TableFormat> FormatOfExtension(const std::string& path);

// "a, b and c" (or "a or c"): words joined as a sentence lists them.
std::string JoinWords(const std::vector<std::string>& words, const std::string& last);
// The --format values of the formats that take option: "ihex and srec".
std::string FormatsTaking(FormatOption option, const std::string& last = "and");

}  // namespace kestrum::formats
