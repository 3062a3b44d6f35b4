// The table of formats, and the small adapters that fit each format's own
// writer and reader to its record.
#include "formats/table_format.h"

#include <algorithm>
#include <cctype>

#include "formats/c_array.h"
#include "formats/intel_hex.h"
#include "formats/srec.h"

namespace kestrum::formats {

namespace {

Recognition RecogniseCArray(const std::string& text, std::size_t) {
  // A header declares the array somewhere after its comment and includes.
  return text.find("uint8_t") != std::string::npos ? Recognition::kMentions : Recognition::kNo;
}

// first must be the index of a character in text. Only that character is looked at; whether the
// records are sound is for ReadIntelHex to find.
Recognition RecogniseIntelHex(const std::string& text, std::size_t first) {
  return text[first] == ':' ? Recognition::kOpensAs : Recognition::kNo;
}

Recognition RecogniseSrec(const std::string& text, std::size_t first) {
  // The length is tested before the second character is read, so a lone "S" is no match. Any digit
  // will do here, even the 4 that ReadSrec refuses. The cast is needed because isdigit is
  // undefined for a negative char.
  const bool opens = text[first] == 'S' && first + 1 < text.size() &&
                     std::isdigit(static_cast<unsigned char>(text[first + 1]));
  return opens ? Recognition::kOpensAs : Recognition::kNo;
}

std::string WriteCArrayFile(const WriteRequest& r) {
  // A request without a crc32 function is allowed and records 0. The sum is worked out here, so
  // the writers that have no use for it do not pay for it.
  const std::uint32_t crc = r.crc32 ? r.crc32(r.data, r.size) : 0;
  return WriteCArray(r.data, r.size, {r.name, r.maker, r.kind, crc, r.alignment, r.section});
}

std::string WriteIntelHexFile(const WriteRequest& r) {
  return WriteIntelHex(r.data, r.size, r.address);
}

// The S0 header's text is the table's kind, such as "Table 0", not r.name, which is a C
// identifier; WriteSrec keeps its first 64 characters.
std::string WriteSrecFile(const WriteRequest& r) {
  return WriteSrec(r.data, r.size, r.address, r.kind);
}

const std::vector<FormatRecord>& Formats() {
  // Built on the first call and never changed or freed, so references to its records stay valid.
  // The values stand in the order of FormatRecord's fields. The order of the rows counts too:
  // lookups take the first match and lists follow it. The null writer in the binary row is what
  // makes IsText false for it.
  static const std::vector<FormatRecord> formats = {
      {TableFormat::kBinary,
       "bin",
       "binary",
       "its bytes",
       {".tbl", ".bin", ".raw"},
       0,
       Described::kPlain,
       nullptr,
       nullptr,
       nullptr},
      {TableFormat::kCArray,
       "c",
       "C array",
       "a C header",
       {".h", ".c", ".hpp", ".hh", ".hxx", ".inc"},
       kOptionName | kOptionAlign | kOptionSection,
       Described::kName,
       RecogniseCArray,
       WriteCArrayFile,
       ReadCArray},
      {TableFormat::kIntelHex,
       "ihex",
       "Intel HEX",
       "Intel HEX",
       {".hex", ".ihex", ".ihx"},
       kOptionAddress,
       Described::kAddress,
       RecogniseIntelHex,
       WriteIntelHexFile,
       ReadIntelHex},
      {TableFormat::kSrec,
       "srec",
       "S-records",
       "Motorola S-records",
       {".srec", ".s19", ".s28", ".s37", ".mot", ".s"},
       kOptionAddress,
       Described::kAddressAndTitle,
       RecogniseSrec,
       WriteSrecFile,
       ReadSrec},
  };
  return formats;
}

std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // A dot before the file's own name belongs to a directory: in "a.b/file" the dot is at 1 and
  // base at 4, so there is no extension.
  if (dot == std::string::npos || dot <= base) return "";  // none, or a name like ".hex"
  std::string ext = path.substr(dot);
  // The lambda takes an unsigned char because tolower is undefined for a negative char.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

const std::vector<FormatOptionRecord>& FormatOptions() {
  static const std::vector<FormatOptionRecord> options = {
      {kOptionAddress, "--address"},
      {kOptionName, "--name"},
      {kOptionAlign, "--align"},
      {kOptionSection, "--section"},
  };
  return options;
}

const std::vector<FormatRecord>& TableFormats() {
  return Formats();
}

const FormatRecord& RecordOf(TableFormat format) {
  // The search result is dereferenced unchecked, so a value added to TableFormat must get its row
  // in Formats() as well.
  return *std::find_if(Formats().begin(), Formats().end(),
                       [format](const FormatRecord& r) { return r.format == format; });
}

const char* FormatArg(TableFormat format) {
  return RecordOf(format).arg;
}

const char* FormatName(TableFormat format) {
  return RecordOf(format).name;
}

std::optional<TableFormat> FormatFromArg(const std::string& arg) {
  // The match is exact, case included: "ihex" is found, "IHEX" is not.
  for (const FormatRecord& r : Formats())
    if (arg == r.arg) return r.format;
  return std::nullopt;
}

std::optional<TableFormat> FormatOfExtension(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext.empty()) return std::nullopt;
  // The records' extensions are lower case and ext has been made so, hence "A.S19" finds ".s19"
  // and gives kSrec. An extension listed in two records would go to the earlier one.
  for (const FormatRecord& r : Formats())
    for (const char* e : r.extensions)
      if (ext == e) return r.format;
  return std::nullopt;
}

std::string JoinWords(const std::vector<std::string>& words, const std::string& last) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The separator goes in front of each word but the first. Three words get ", " at i = 1 and
    // last at i = 2; two get last alone; a single word gets neither, and no words give an empty
    // text.
    if (i > 0) text += i + 1 == words.size() ? " " + last + " " : ", ";
    text += words[i];
  }
  return text;
}

std::string FormatsTaking(FormatOption option, const std::string& last) {
  std::vector<std::string> args;
  for (const FormatRecord& r : Formats())
    if (r.Takes(option)) args.push_back(r.arg);
  return JoinWords(args, last);
}

bool Refuse(std::size_t line, const std::string& what, DecodeError* error) {
  error->line = line;
  error->what = what;
  return false;
}

}  // namespace kestrum::formats
