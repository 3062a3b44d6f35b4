// --format and the options only some formats take (--address, --name,
// --align, --section): how a writing command stores its table file, the
// options' checks, and the file it writes, all from the format records
// (formats/table_format.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli11.h"
#include "formats/table_format.h"
#include "io/file_system.h"

namespace kestrum::cli {

class TableFileFormat {
 public:
  void Define(CLI::App& command);
  // What is wrong with the options for a table of size bytes written to out,
  // or empty: an OUT extension of another format than --format's, --address
  // or --name where the format has no use for it, a name that is no C
  // identifier, an address at which the table would pass 4 GiB.
  std::string UsageError(const std::string& out, std::size_t size) const;
  // "--format: why" when --format named no format, else empty; UsageError
  // says it first. Kept rather than thrown from the option's parse, where the
  // first exception would cost the sort of the unwind table.
  const std::string& RefusedValue() const { return refusedValue_; }
  // The extension of the files a batch writes into --out-dir: the format
  // record's first, ".tbl" for raw bytes, ".h" for a C header.
  const char* BatchExtension() const;
  // Each format's batch extension for the help: ".tbl for bin, .h for c, ...".
  static std::string BatchNaming();
  // Encodes the table and makes it the whole content of out, as WriteWholeFile;
  // kind names the table ("Table 0", "BMP Table") where the format says it.
  FileResult Write(FileSystem& files, const std::string& out, const std::uint8_t* data,
                   std::size_t size, const std::string& kind) const;
  // out when the file written there is binary (raw bytes), else empty: the
  // text formats may go to a terminal.
  std::string BinaryOut(const std::string& out) const;

 private:
  // The usage error of an option given to a format that does not take it.
  std::string OptionNotTaken() const;
  formats::TableFormat format_ = formats::TableFormat::kBinary;
  bool formatGiven_ = false;
  std::optional<std::uint64_t> address_;
  std::string addressText_;
  std::string addressError_;  // --address's usage error, or empty
  std::optional<std::string> name_;
  std::optional<std::uint32_t> align_;
  std::string alignError_;  // --align's usage error, or empty
  std::optional<std::string> section_;
  std::string refusedValue_;
};

}  // namespace kestrum::cli
