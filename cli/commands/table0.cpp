// kestrum-cli table0 OUT [--onto FILE].
#include "cli/commands/table.h"

namespace kestrum::cli {

// Makes the Table 0 command by handing kind 0 and its example lines to MakeTableCommand, which
// supplies the options and the run.
std::unique_ptr<Command> MakeTable0Command() {
  return MakeTableCommand(0, std::string("Examples:\n  kestrum-cli table0 sine.bin\n") +
                                 "  kestrum-cli table0 --onto tables.bin tables.bin\n" +
                                 "  kestrum-cli table0 sine.h --format c --name sine\n");
}

}  // namespace kestrum::cli
