// --at: where a command that reads a table file finds the table in a larger
// file (a firmware image in Intel HEX or S-records, an ELF file): an address,
// or in an ELF file the name of the section that holds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli11.h"

namespace kestrum::cli {

struct TableAt {
  std::optional<std::uint32_t> address;
  std::string section;  // a name that starts with '.' or a letter
};

class TableAtOption {
 public:
  // Adds --at to command; which says what it reads ("--onto's file").
  void Define(CLI::App& command, const std::string& which);
  // The usage error of a value that is no address (a leading zero without
  // 0x among them) and no section name, or empty.
  const std::string& UsageError() const { return error_; }
  const TableAt& at() const { return at_; }

 private:
  TableAt at_;
  std::string error_;
};

}  // namespace kestrum::cli
