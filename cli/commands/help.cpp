// kestrum-cli help [COMMAND]: the help of kestrum-cli or of one command,
// exactly as --help shows it.
#include <sstream>

#include "cli/cli_conventions.h"
#include "cli/command.h"

namespace kestrum::cli {

namespace {

class HelpCommand : public Command {
 public:
  void Define(CLI::App& command) override {
    command.add_option("COMMAND", topic_, "the command to explain");
    command.footer("Example:\n  kestrum-cli help image\n" + ExitStatusHelp("help"));
  }
  int Run(CommandContext& context) override;

 private:
  std::string topic_;
};

int HelpCommand::Run(CommandContext& context) {
  const CLI::App& app = context.app;
  if (topic_.empty()) {
    // Not app.help(): with "help" parsed, that would show the help command's own.
    return PrintText(
               app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal),
               context.files, context.reporter)
               ? kExitSuccess
               : kExitError;
  }
  for (const CLI::App* command : app.get_subcommands({}))
    if (command->get_name() == topic_)
      return PrintText(command->help(app.get_name()), context.files, context.reporter)
                 ? kExitSuccess
                 : kExitError;
  context.reporter.Error(UnknownCommandText(app, topic_));
  return kExitUsage;
}

}  // namespace

std::unique_ptr<Command> MakeHelpCommand() {
  return std::make_unique<HelpCommand>();
}

}  // namespace kestrum::cli
