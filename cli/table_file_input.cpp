// Table files read back in whichever format they hold.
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

// Reads a table file of unknown format and puts into words what was found. ReadTableFile fetches
// the input, lets the decoder tell the format by content, and sorts the outcome into three
// results; the text functions then describe a Decoded such as it fills. *error is written only for
// kFailed, and *decoded is meant to be used only after kRead.
TableInput ReadTableFile(FileSystem& files, const std::string& path, Input* input,
                         formats::Decoded* decoded, std::string* error) {
  if (const FileResult read = files.ReadInput(path, formats::kMaxTableFileText, input); !read) {
    *error = read.Text();
    return TableInput::kFailed;
  }
  // Input longer than kMaxTableFileText is not taken for a table file in any format, so decoding
  // is not tried and the caller words the refusal from *input.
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
  const std::string address = formats::HexAddress(decoded.address);
  switch (decoded.format) {
    case formats::TableFormat::kBinary:
      break;
    case formats::TableFormat::kCArray:
      // The name needs no escaping: ReadCArray takes only letters, digits and underscores.
      return std::string("C array ") + decoded.name;
    case formats::TableFormat::kIntelHex:
      return std::string("Intel HEX at ") + address;
    case formats::TableFormat::kSrec:
      // The header comes from the file and may hold bytes that do not print, hence the escaping.
      return std::string("S-records at ") + address + ", header \"" +
             EscapeBytes(reinterpret_cast<const std::uint8_t*>(decoded.name.data()),
                         decoded.name.size()) +
             "\"";
  }
  return "binary";
}

std::string HoldsText(const std::string& name, const formats::Decoded& decoded) {
  return name + " holds " + CountOf(decoded.bytes.size(), "byte", "bytes") + " (" +
         FormatDescription(decoded) + ")";
}

}  // namespace kestrum::cli
