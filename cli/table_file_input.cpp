// Table files read back in whichever format they hold; their descriptions
// follow the format records.
#include "cli/table_file_input.h"

#include "base/byte_escape.h"
#include "bitmap/planar_image.h"
#include "cli/file_info.h"
#include "cli/input_length.h"
#include "cli/printable.h"
#include "formats/detect.h"
#include "formats/record_text.h"
#include "generation/table_layout.h"

namespace kestrum::cli {

TableInput ReadTableFile(FileSystem& files, const std::string& path, Input* input,
                         formats::Decoded* decoded, std::string* error) {
  if (const FileResult read = files.ReadInput(path, formats::kMaxTableFileText, input); !read) {
    *error = read.Text();
    return TableInput::kFailed;
  }
  if (input->longer) return TableInput::kNotATable;
  formats::DecodeError why;
  formats::TableFormat format{};
  switch (formats::DecodeTableFile(input->bytes, {kTableImageSize, kPlanarImageSize}, decoded, &why,
                                   &format)) {
    case formats::DecodeOutcome::kDecoded:
      return TableInput::kRead;
    case formats::DecodeOutcome::kNotATable:
      return TableInput::kNotATable;
    case formats::DecodeOutcome::kMalformed:
      break;
  }
  *error = input->name + ", line " + std::to_string(why.line) + ": " + why.what + "; as " +
           formats::FormatName(format) + " it holds no table file.";
  return TableInput::kFailed;
}

std::string FormatDescription(const formats::Decoded& decoded) {
  const formats::FormatRecord& record = formats::RecordOf(decoded.format);
  const std::string name = record.name;
  const std::string at = " at " + formats::HexAddress(decoded.address);
  switch (record.described) {
    case formats::Described::kPlain:
      break;
    case formats::Described::kName:
      return name + " " + decoded.name;
    case formats::Described::kAddress:
      return name + at;
    case formats::Described::kAddressAndTitle:
      return name + at + ", header \"" +
             EscapeBytes(reinterpret_cast<const std::uint8_t*>(decoded.name.data()),
                         decoded.name.size()) +
             "\"";
  }
  return name;
}

std::string TextFormatsNamed() {
  std::vector<std::string> named;
  for (const formats::FormatRecord& r : formats::TableFormats())
    if (r.IsText()) named.push_back(r.summary);
  return formats::JoinWords(named, "or");
}

std::string HoldsText(const std::string& name, const formats::Decoded& decoded) {
  return name + " holds " + CountOf(decoded.bytes.size(), "byte", "bytes") + " (" +
         FormatDescription(decoded) + ")";
}

}  // namespace kestrum::cli
