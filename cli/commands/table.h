// What table0 and table1 share: one command that writes a 4096-byte table
// file, with its options and its run.
#pragma once

#include <memory>
#include <string>

#include "cli/command.h"

namespace kestrum::cli {

// The command for Table kind (0 or 1): OUT, for Table 1 the files holding
// the help texts, --onto and the format; examples open the help's footer.
std::unique_ptr<Command> MakeTableCommand(int kind, const std::string& examples);

}  // namespace kestrum::cli
