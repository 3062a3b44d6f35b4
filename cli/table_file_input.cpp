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

TableInput ReadTableFile(FileSystem& files, const std::string& path,
                         const formats::TableRequest& request, Input* input,
                         formats::Decoded* decoded, std::string* error) {
  // A firmware image may be longer than any table file's text: an input of a
  // known size is read whole up to the bound of an image, whether it is
  // named or comes as standard input.
  if (const FileResult read =
          files.ReadInput(path, formats::kMaxTableFileText, formats::kMaxImageFile, input);
      !read) {
    *error = read.Text();
    return TableInput::kFailed;
  }
  if (input->longer) return TableInput::kNotATable;
  formats::DecodeError why;
  formats::TableFormat format{};
  switch (formats::DecodeTableFile(std::move(input->bytes), request, decoded, &why, &format)) {
    case formats::DecodeOutcome::kDecoded:
      return TableInput::kRead;
    case formats::DecodeOutcome::kNotATable:
      return TableInput::kNotATable;
    case formats::DecodeOutcome::kMalformed:
      break;
  }
  const std::string as = decoded->within.empty() ? formats::FormatName(format) : decoded->within;
  const std::string tail = "; as " + as + " it holds no table file.";
  if (why.line == 0) {
    *error = input->name + ": " + why.what + tail;
    return TableInput::kFailed;
  }
  // The compiler's form, which IDEs and build logs place.
  *error = input->name + ":" + std::to_string(why.line) + ": error: " + why.what + tail;
  return TableInput::kMalformed;
}

formats::TableRequest RequestFor(const std::vector<std::size_t>& sizes, const TableAt& at) {
  formats::TableRequest request;
  request.sizes = sizes;
  request.at = at.address;
  request.section = at.section;
  return request;
}

std::string FormatDescription(const formats::Decoded& decoded) {
  if (!decoded.within.empty())
    return decoded.within + " at " + formats::HexAddress(decoded.address);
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
