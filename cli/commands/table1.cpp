// kestrum-cli table1 OUT [--help0 FILE] [--help1 FILE] [--onto FILE].
#include "cli/cli_conventions.h"
#include "cli/commands/table.h"
#include "cli/outputs.h"
#include "generation/table_layout.h"

namespace kestrum::cli {

namespace {

const char* const kHelpFileText =
    ": the file's first 512 bytes, unchanged (absent: the empty text; -: standard input)";

class Table1Command : public Command {
 public:
  Table1Command() { options_.kind = 1; }
  void Define(CLI::App& command) override {
    outputs_.DefineOut(command, "the table file to write");
    AddFileOption(command, "--help0", &options_.help0, std::string("help text 0") + kHelpFileText);
    AddFileOption(command, "--help1", &options_.help1, std::string("help text 1") + kHelpFileText);
    DefineOnto(command, &options_);
    format_.Define(command);
    command.footer(
        std::string("Examples:\n  kestrum-cli table1 help.bin --help0 program0.txt --help1 "
                    "program1.txt\n") +
        "  kestrum-cli table1 help.hex --format ihex --address 0x8004000\n" +
        ExitStatusHelp({kExitSuccess, kExitError, kExitUsage}, ""));
  }
  std::string UsageError() const override {
    return format_.UsageError(outputs_.out(), kTableImageSize);
  }
  std::string BinaryOut() const override { return format_.BinaryOut(outputs_.out()); }
  int Run(CommandContext& context) override {
    return RunTable(options_, outputs_.out(), format_, context);
  }

 private:
  Outputs outputs_;
  TableOptions options_;
  TableFileFormat format_;
};

}  // namespace

std::unique_ptr<Command> MakeTable1Command() {
  return std::make_unique<Table1Command>();
}

}  // namespace kestrum::cli
