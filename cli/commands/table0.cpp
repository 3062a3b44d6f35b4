// kestrum-cli table0 OUT [--onto FILE].
#include "cli/commands/table.h"
#include "cli/outputs.h"
#include "generation/table_layout.h"

namespace kestrum::cli {

namespace {

class Table0Command : public Command {
 public:
  void Define(CLI::App& command) override {
    outputs_.DefineOut(command, "the table file to write");
    DefineOnto(command, &options_);
    format_.Define(command);
    command.footer(std::string("Examples:\n  kestrum-cli table0 sine.bin\n") +
                   "  kestrum-cli table0 --onto tables.bin tables.bin\n" +
                   "  kestrum-cli table0 sine.h --format c --name sine\n" +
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

std::unique_ptr<Command> MakeTable0Command() {
  return std::make_unique<Table0Command>();
}

}  // namespace kestrum::cli
