// --format, --address and --name: how a writing command stores its table
// file (raw bytes, a C header, Intel HEX or S-records), the options' checks,
// and the bytes of the file it writes.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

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
  // The extension of the files a batch writes into --out-dir: ".tbl" for
  // raw bytes, else the format's own.
  const char* BatchExtension() const;
  // Encodes the table and makes it the whole content of out, as WriteWholeFile.
  FileResult Write(FileSystem& files, const std::string& out, const std::uint8_t* data,
                   std::size_t size, const std::string& kind) const;
  // out when the file written there is binary (bin), else empty: the text
  // formats may go to a terminal.
  std::string BinaryOut(const std::string& out) const;

 private:
  // The file to write at out for the table's bytes; kind names the table
  // ("Table 0", "BMP Table") in the C comment and the S0 record.
  Bytes Encode(const std::uint8_t* data, std::size_t size, const std::string& kind,
               const std::string& out) const;
  formats::TableFormat format_ = formats::TableFormat::kBinary;
  bool formatGiven_ = false;
  std::optional<std::uint64_t> address_;
  std::string addressText_;
  std::optional<std::string> name_;
};

}  // namespace kestrum::cli
