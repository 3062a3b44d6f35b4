// The output options of a writing command, made from the format records.
#include "cli/table_file_format.h"

#include <cctype>
#include <iterator>
#include <vector>

#include "base/crc32.h"
#include "cli/address_option.h"
#include "formats/c_array.h"
#include "kestrum_version.h"

namespace kestrum::cli {

namespace {

using formats::TableFormat;

// The file name without directory and last extension: "out/table.v2.tbl" gives "table.v2". A dot
// at the very start is no extension, so ".tbl" stays whole. Both slashes separate directories on
// every platform.
std::string StemOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The extension with its dot, for messages. A dot before the last slash belongs to a directory, so
// "v1.2/out" has none.
std::string ExtensionOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

// The C identifier a table written to out is named by without --name.
std::string DefaultArrayName(const std::string& out) {
  // Standard output has no file name to derive one from, so "-" is not passed on as if it were a
  // name.
  return formats::CIdentifierFrom(out == kStdoutArg ? "" : StemOf(out));
}

// --format's help: each format's value and what it is.
std::string FormatHelp() {
  std::vector<std::string> each;
  for (const formats::FormatRecord& r : formats::TableFormats())
    each.push_back(std::string(r.arg) + " (" + r.summary +
                   (r.format == TableFormat::kBinary ? ", the default)" : ")"));
  return "how OUT stores the table: " + formats::JoinWords(each, "or") +
         "; the text formats end their lines with LF alone; an OUT extension of another format "
         "is refused";
}

// The formats' values in record order, joined with ", " in the refusal and "|" in the help's value
// type.
std::string FormatChoices(const std::string& between) {
  std::string text;
  for (const formats::FormatRecord& r : formats::TableFormats())
    text += (text.empty() ? "" : between) + r.arg;
  return text;
}

}  // namespace

// The callbacks only store values and the reasons against them; UsageError judges them once all
// options are in, so their order on the command line does not matter. They hold this, so the
// object must outlive the parse.
void TableFileFormat::Define(CLI::App& command) {
  command
      .add_option_function<std::string>(
          "--format",
          [this](const std::string& value) {
            const std::optional<TableFormat> format = formats::FormatFromArg(value);
            if (!format) {
              // The first refused value is the one reported. format_ keeps its former value, which
              // is why UsageError looks at refusedValue_ before anything that depends on the
              // format.
              if (refusedValue_.empty())
                refusedValue_ = "--format: '" + value + "' is none of " + FormatChoices(", ");
              return;
            }
            format_ = *format;
            formatGiven_ = true;
          },
          FormatHelp())
      ->type_name(FormatChoices("|"));
  command
      .add_option_function<std::string>(
          "--address",
          [this](const std::string& value) {
            // Kept as typed, so that a message can show the address in the user's own notation.
            addressText_ = value;
            std::uint32_t address = 0;
            addressError_ = WhyNotAddress("--address", value, &address);
            // Set even when the value was refused: OptionNotTaken must see that the option was
            // given, and UsageError returns addressError_ before it calculates with the address.
            address_ = address;
          },
          "the load address of the table's first byte in " +
              formats::FormatsTaking(formats::kOptionAddress) +
              ", 0x and hexadecimal digits or decimal without a leading zero (default 0)")
      ->type_name("ADDR");
  command
      .add_option_function<std::string>(
          "--name", [this](const std::string& value) { name_ = value; },
          "the C array's name in " + formats::FormatsTaking(formats::kOptionName) +
              " (default: OUT's file name made an identifier that no keyword or C library name "
              "claims)")
      ->type_name("NAME");
  command
      .add_option_function<std::string>(
          "--align",
          [this](const std::string& value) {
            std::uint32_t alignment = 0;
            const std::string why = formats::WhyNotCAlignment(value, &alignment);
            // Written on each call, so a good value also clears the error of an earlier one. As
            // with --address, align_ is set either way to record that the option was given.
            alignError_ = why.empty() ? "" : "--align '" + value + "' " + why;
            align_ = alignment;
          },
          "the array's alignment in bytes in " + formats::FormatsTaking(formats::kOptionAlign) +
              ", a power of two (default " + std::to_string(formats::kDefaultCAlignment) +
              ", the widest sample)")
      ->type_name("N");
  command
      .add_option_function<std::string>(
          "--section", [this](const std::string& value) { section_ = value; },
          "the linker section the array goes in, in " +
              formats::FormatsTaking(formats::kOptionSection) +
              " (a GCC and Clang attribute; default: the compiler's choice)")
      ->type_name("NAME");
}

// "--address applies to --format ihex and srec only" when the format does
// not take the option that was given.
std::string TableFileFormat::OptionNotTaken() const {
  const formats::FormatRecord& record = formats::RecordOf(format_);
  // The two arrays run in parallel: entry i of given belongs to entry i of options, so a new
  // option goes into both at the same place.
  const bool given[] = {address_.has_value(), name_.has_value(), align_.has_value(),
                        section_.has_value()};
  const formats::FormatOption options[] = {formats::kOptionAddress, formats::kOptionName,
                                           formats::kOptionAlign, formats::kOptionSection};
  for (std::size_t i = 0; i < std::size(options); ++i)
    if (given[i] && !record.Takes(options[i])) {
      std::string flag;
      // The flag's spelling comes from the option records, so the message matches them.
      for (const formats::FormatOptionRecord& o : formats::FormatOptions())
        if (o.option == options[i]) flag = o.flag;
      return flag + " applies to --format " + formats::FormatsTaking(options[i]) + " only";
    }
  return "";
}

// Returns the first problem only. The order matters: the format is settled first, then whether it
// takes the options, and only then whether their values are good. A bad --align with a format that
// has no alignment is thus reported as not applicable.
std::string TableFileFormat::UsageError(const std::string& out, std::size_t size) const {
  if (!refusedValue_.empty()) return refusedValue_;
  const std::optional<TableFormat> byName = formats::FormatOfExtension(out);
  // Checked only when --format was given. An OUT whose extension stands for no format passes with
  // any of them.
  if (formatGiven_ && byName && *byName != format_)
    return "OUT's extension " + ExtensionOf(out) + " stands for " + formats::FormatName(*byName) +
           ", not for --format " + formats::FormatArg(format_) + "; name OUT to match";
  if (std::string notTaken = OptionNotTaken(); !notTaken.empty()) return notTaken;
  if (!addressError_.empty()) return addressError_;
  // The sum is made in 64 bits and the end may touch 4 GiB: 4096 bytes at 0xFFFFF000 fit exactly,
  // at 0xFFFFF001 they are refused.
  if (address_ && *address_ + size > (std::uint64_t{1} << 32))
    return "--address " + addressText_ + " puts the table's " + std::to_string(size) +
           " bytes past 0xFFFFFFFF";
  if (name_) {
    // Only a name the user gave is checked here; the default is made by CIdentifierFrom when the
    // file is written.
    if (const std::string why = formats::WhyNotCName(*name_); !why.empty())
      return "--name '" + *name_ + "' " + why + "; give another name";
  }
  if (!alignError_.empty()) return alignError_;
  if (section_) {
    if (const std::string why = formats::WhyNotCSection(*section_); !why.empty())
      return "--section '" + *section_ + "' " + why;
  }
  return "";
}

// Expects options that UsageError has passed; it checks none of them again and reports only the
// result of writing.
FileResult TableFileFormat::Write(FileSystem& files, const std::string& out,
                                  const std::uint8_t* data, std::size_t size,
                                  const std::string& kind) const {
  const formats::FormatRecord& record = formats::RecordOf(format_);
  // Raw bytes go out as they are, without a request; the options have no part in them.
  if (!record.IsText()) return files.WriteWholeFile(out, data, size);
  formats::WriteRequest request;
  request.data = data;
  request.size = size;
  // The option was parsed into 32 bits, so narrowing the stored 64-bit value loses nothing.
  request.address = static_cast<std::uint32_t>(address_.value_or(0));
  // Left at its default for a format without a name, so OUT's file name does not reach an encoder
  // that has no use for it.
  if (record.Takes(formats::kOptionName)) request.name = name_.value_or(DefaultArrayName(out));
  request.alignment = align_.value_or(formats::kDefaultCAlignment);
  request.section = section_.value_or("");
  request.kind = kind;
  request.maker = "Kestrum " KESTRUM_VERSION;
  request.crc32 = kestrum::Crc32;
  // The whole text is built in memory before OUT is touched, and file must live until the write
  // below returns, because only a pointer to it is passed.
  const std::string file = record.write(request);
  return files.WriteWholeFile(out, reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
}

// Depends on the chosen format alone, so it is meaningful only after the parse.
std::string TableFileFormat::BinaryOut(const std::string& out) const {
  return formats::RecordOf(format_).IsText() ? "" : out;
}

const char* TableFileFormat::BatchExtension() const {
  return formats::RecordOf(format_).BatchExtension();
}

// Static, since it lists every format and not the chosen one: the help can be built before an
// object exists, and a new record appears in it by itself.
std::string TableFileFormat::BatchNaming() {
  std::vector<std::string> each;
  for (const formats::FormatRecord& r : formats::TableFormats())
    each.push_back(std::string(r.BatchExtension()) + " for " + r.arg);
  return formats::JoinWords(each, "and");
}

}  // namespace kestrum::cli
