// Names and extensions of the four table file formats.
#include "formats/table_format.h"

#include <algorithm>
#include <cctype>

namespace kestrum::formats {

namespace {

// Keeps one table with a row per format and answers lookups from it in both directions. Going from
// a format to its texts, RecordOf finds the row; going from an argument or a path to a format, the
// rows are searched and nullopt means no match. Refuse stands apart: it fills in the error for the
// readers.
struct FormatRecord {
  TableFormat format;
  const char* arg;
  const char* name;
  std::vector<const char*> extensions;  // lower case, with the dot
};

const std::vector<FormatRecord>& Formats() {
  static const std::vector<FormatRecord> formats = {
      {TableFormat::kBinary, "bin", "binary", {".bin", ".tbl", ".raw"}},
      {TableFormat::kCArray, "c", "C array", {".h", ".c", ".hpp", ".hh", ".hxx", ".inc"}},
      {TableFormat::kIntelHex, "ihex", "Intel HEX", {".hex", ".ihex", ".ihx"}},
      {TableFormat::kSrec, "srec", "S-records", {".srec", ".s19", ".s28", ".s37", ".mot", ".s"}},
  };
  return formats;
}

const FormatRecord& RecordOf(TableFormat format) {
  // The result is used without a test for end(), so each TableFormat value must have a row in
  // Formats().
  return *std::find_if(Formats().begin(), Formats().end(),
                       [format](const FormatRecord& r) { return r.format == format; });
}

std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // In "a.b/table" the dot lies before the base name, and in "dir/.hex" right at its start;
  // neither counts as an extension.
  if (dot == std::string::npos || dot <= base) return "";  // none, or a name like ".hex"
  std::string ext = path.substr(dot);
  // Taken as unsigned char because std::tolower is not defined for negative values other than EOF.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

const char* FormatArg(TableFormat format) {
  return RecordOf(format).arg;
}

const char* FormatName(TableFormat format) {
  return RecordOf(format).name;
}

std::optional<TableFormat> FormatFromArg(const std::string& arg) {
  // Arguments must match exactly, case included, unlike extensions.
  for (const FormatRecord& r : Formats())
    if (arg == r.arg) return r.format;
  return std::nullopt;
}

std::optional<TableFormat> FormatOfExtension(const std::string& path) {
  // Lowered first, as the table is in lower case: "T.S19" is looked up as ".s19".
  const std::string ext = LowerExtension(path);
  if (ext.empty()) return std::nullopt;
  for (const FormatRecord& r : Formats())
    for (const char* e : r.extensions)
      if (ext == e) return r.format;
  return std::nullopt;
}

bool Refuse(std::size_t line, const std::string& what, DecodeError* error) {
  error->line = line;
  error->what = what;
  return false;
}

}  // namespace kestrum::formats
