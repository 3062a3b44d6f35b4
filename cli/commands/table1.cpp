// kestrum-cli table1 OUT [--help0 FILE] [--help1 FILE] [--onto FILE].
#include "cli/cli_conventions.h"
#include "cli/commands/table.h"
#include "cli/outputs.h"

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
    command.footer(
        std::string("Example:\n  kestrum-cli table1 help.bin --help0 program0.txt --help1 "
                    "program1.txt\n") +
        ExitStatusHelp({kExitSuccess, kExitError, kExitUsage}, ""));
  }
  std::string BinaryOut() const override { return outputs_.out(); }
  int Run(CommandContext& context) override { return RunTable(options_, outputs_.out(), context); }

 private:
  Outputs outputs_;
  TableOptions options_;
};

}  // namespace

std::unique_ptr<Command> MakeTable1Command() {
  return std::make_unique<Table1Command>();
}

}  // namespace kestrum::cli
