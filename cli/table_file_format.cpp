// The output formats of a writing command; see the header.
#include "cli/table_file_format.h"

#include <zlib.h>

#include <cctype>

#include "formats/c_array.h"
#include "formats/intel_hex.h"
#include "formats/srec.h"
#include "kestrum_version.h"

namespace kestrum::cli {

namespace {

using formats::TableFormat;

std::string StemOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string ExtensionOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

// --address's value: hexadecimal with 0x, else decimal, at most 0xFFFFFFFF.
std::optional<std::uint64_t> ParseAddress(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const auto u = static_cast<unsigned char>(c);
    if (hex ? !std::isxdigit(u) : !std::isdigit(u)) return std::nullopt;
    const int d = std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return value;
}

// The C identifier a table written to out is named by without --name.
std::string DefaultArrayName(const std::string& out) {
  return formats::CIdentifierFrom(out == kStdoutArg ? "" : StemOf(out));
}

}  // namespace

void TableFileFormat::Define(CLI::App& command) {
  command
      .add_option_function<std::string>(
          "--format",
          [this](const std::string& value) {
            const std::optional<TableFormat> format = formats::FormatFromArg(value);
            if (!format)
              throw CLI::ValidationError("--format",
                                         "'" + value + "' is none of bin, c, ihex, srec");
            format_ = *format;
            formatGiven_ = true;
          },
          "how OUT stores the table: bin (its bytes, the default), c (a C header), ihex (Intel "
          "HEX) or srec (S-records), the last three text with LF line ends; an OUT extension of "
          "another format is refused")
      ->type_name("bin|c|ihex|srec");
  command
      .add_option_function<std::string>(
          "--address",
          [this](const std::string& value) {
            addressText_ = value;
            address_ = ParseAddress(value).value_or(~0ull);
          },
          "the load address of the table's first byte in ihex and srec, hexadecimal with 0x or "
          "decimal (default 0)")
      ->type_name("ADDR");
  command
      .add_option_function<std::string>(
          "--name", [this](const std::string& value) { name_ = value; },
          "the C array's name in c (default: OUT's file name made an identifier)")
      ->type_name("NAME");
}

std::string TableFileFormat::UsageError(const std::string& out, std::size_t size) const {
  const std::optional<TableFormat> byName = formats::FormatOfExtension(out);
  if (formatGiven_ && byName && *byName != format_)
    return "OUT's extension " + ExtensionOf(out) + " stands for " + formats::FormatName(*byName) +
           ", not for --format " + formats::FormatArg(format_) + "; name OUT to match";
  const bool hex = format_ == TableFormat::kIntelHex || format_ == TableFormat::kSrec;
  if (address_ && !hex) return "--address applies to --format ihex and srec only";
  if (address_ && *address_ > 0xFFFFFFFFull)
    return "--address '" + addressText_ +
           "' is no address: give 0x and hexadecimal digits, or decimal, up to 0xFFFFFFFF";
  if (address_ && *address_ + size > (std::uint64_t{1} << 32))
    return "--address " + addressText_ + " puts the table's " + std::to_string(size) +
           " bytes past 0xFFFFFFFF";
  if (name_ && format_ != TableFormat::kCArray) return "--name applies to --format c only";
  if (name_ && !formats::IsCIdentifier(*name_))
    return "--name '" + *name_ +
           "' is no C identifier: a letter, then letters, digits and '_', and no keyword";
  return "";
}

Bytes TableFileFormat::Encode(const std::uint8_t* data, std::size_t size, const std::string& kind,
                              const std::string& out) const {
  const auto address = static_cast<std::uint32_t>(address_.value_or(0));
  std::string text;
  switch (format_) {
    case TableFormat::kBinary:
      return Bytes(data, data + size);
    case TableFormat::kCArray: {
      const auto crc = static_cast<std::uint32_t>(::crc32(0L, data, static_cast<uInt>(size)));
      text =
          formats::WriteCArray(data, size,
                               {name_.value_or(DefaultArrayName(out)), "Kestrum " KESTRUM_VERSION,
                                kind, crc, formats::kDefaultCAlignment, ""});
      break;
    }
    case TableFormat::kIntelHex:
      text = formats::WriteIntelHex(data, size, address);
      break;
    case TableFormat::kSrec:
      text = formats::WriteSrec(data, size, address, kind);
      break;
  }
  return Bytes(text.begin(), text.end());
}

FileResult TableFileFormat::Write(FileSystem& files, const std::string& out,
                                  const std::uint8_t* data, std::size_t size,
                                  const std::string& kind) const {
  if (format_ == TableFormat::kBinary) return files.WriteWholeFile(out, data, size);
  const Bytes file = Encode(data, size, kind, out);
  return files.WriteWholeFile(out, file.data(), file.size());
}

std::string TableFileFormat::BinaryOut(const std::string& out) const {
  return format_ == TableFormat::kBinary ? out : "";
}

const char* TableFileFormat::BatchExtension() const {
  switch (format_) {
    case TableFormat::kCArray:
      return ".h";
    case TableFormat::kIntelHex:
      return ".hex";
    case TableFormat::kSrec:
      return ".srec";
    case TableFormat::kBinary:
      break;
  }
  return ".tbl";
}

}  // namespace kestrum::cli
