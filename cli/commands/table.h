// What table0 and table1 share: their options' values and the run that
// writes a 4096-byte table file.
#pragma once

#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/table_file_format.h"

namespace kestrum::cli {

struct TableOptions {
  int kind = 0;                      // 0 Table 0, 1 Table 1
  std::optional<std::string> onto;   // a 4096-byte table file to start from, else a fresh image
  std::optional<std::string> help0;  // files holding the help texts, else the empty text
  std::optional<std::string> help1;
};

// --onto FILE, for both commands.
void DefineOnto(CLI::App& command, TableOptions* options);

// Writes the table file out ("-": standard output) in format.
int RunTable(const TableOptions& options, const std::string& out, const TableFileFormat& format,
             CommandContext& context);

}  // namespace kestrum::cli
