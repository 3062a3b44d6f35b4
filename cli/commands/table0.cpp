// kestrum-cli table0 OUT [--onto FILE].
#include "cli/commands/table.h"
#include "cli/outputs.h"

namespace kestrum::cli {

namespace {

class Table0Command : public Command {
 public:
  void Define(CLI::App& command) override {
    outputs_.DefineOut(command, "the table file to write");
    DefineOnto(command, &options_);
    command.footer(std::string("Examples:\n  kestrum-cli table0 sine.bin\n") +
                   "  kestrum-cli table0 --onto tables.bin tables.bin\n" +
                   ExitStatusHelp({kExitSuccess, kExitError, kExitUsage}, ""));
  }
  std::string BinaryOut() const override { return outputs_.out(); }
  int Run(CommandContext& context) override { return RunTable(options_, outputs_.out(), context); }

 private:
  Outputs outputs_;
  TableOptions options_;
};

}  // namespace

std::unique_ptr<Command> MakeTable0Command() {
  return std::make_unique<Table0Command>();
}

}  // namespace kestrum::cli
