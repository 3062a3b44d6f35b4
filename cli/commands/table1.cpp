// kestrum-cli table1 OUT [--help0 FILE] [--help1 FILE] [--onto FILE].
#include "cli/commands/table.h"

namespace kestrum::cli {

std::unique_ptr<Command> MakeTable1Command() {
  return MakeTableCommand(
      1, std::string("Examples:\n  kestrum-cli table1 help.bin --help0 program0.txt --help1 "
                     "program1.txt\n") +
             "  kestrum-cli table1 help.hex --format ihex --address 0x8004000\n");
}

}  // namespace kestrum::cli
