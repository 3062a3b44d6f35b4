// The four ways a table file can be stored: its raw bytes, a C header, Intel
// HEX and Motorola S-records; their names, their file extensions, and what a
// reader gives back or why it refuses a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::formats {

using Bytes = std::vector<std::uint8_t>;

enum class TableFormat { kBinary, kCArray, kIntelHex, kSrec };

// "bin", "c", "ihex", "srec": the values of --format.
const char* FormatArg(TableFormat format);
std::optional<TableFormat> FormatFromArg(const std::string& arg);
// "binary", "C array", "Intel HEX", "S-records": how messages name it.
const char* FormatName(TableFormat format);

// The format that path's extension stands for (".h" a C array, ".hex" Intel
// HEX, ".s19" S-records, ".bin" raw bytes, ...); none for any other extension.
std::optional<TableFormat> FormatOfExtension(const std::string& path);

// The text formats end every line with LF alone, on every platform.
inline constexpr const char* kLineEnd = "\n";

// A table file read back: its bytes and what its format said about them.
struct Decoded {
  TableFormat format = TableFormat::kBinary;
  Bytes bytes;
  std::uint32_t address = 0;  // the load address of the first byte (hex formats)
  std::string name;           // the C array's identifier, or the S0 header's text
};

// Why a text file is not a table file in its format: the line (from 1) where
// that shows, and what is wrong there.
struct DecodeError {
  std::size_t line = 0;
  std::string what;
};

// Sets error to what is wrong at line; false, for a reader to return.
bool Refuse(std::size_t line, const std::string& what, DecodeError* error);

}  // namespace kestrum::formats
