// The command-line conventions shared by every command; see the header.
#include "cli/cli_conventions.h"

#include "io/file_system.h"
#include "io/standard_streams.h"

namespace kestrum::cli {

namespace {

// Arguments appear by their names only; options keep the name of their value.
class PlainFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (opt->get_positional() || opt->get_type_size() == 0) return "";
    return " " + opt->get_type_name();
  }
};

std::vector<const CLI::App*> Commands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App* c) { return !c->get_name().empty(); });
}

}  // namespace

void UsePlainHelp(CLI::App& app) {
  app.formatter(std::make_shared<PlainFormatter>());
}

std::string UnknownCommand(const CLI::App& app, int argc, char** argv) {
  if (argc < 2) return "";
  const std::string first = argv[1];
  if (first.empty() || first[0] == '-') return "";
  for (const CLI::App* command : Commands(app))
    if (command->get_name() == first) return "";
  return first;
}

std::string UnknownCommandText(const CLI::App& app, const std::string& name) {
  std::string list;
  for (const CLI::App* command : Commands(app))
    list += (list.empty() ? "" : ", ") + command->get_name();
  return "unknown command '" + name + "'; the commands are " + list +
         ". Run 'kestrum-cli help COMMAND' for one of them.";
}

void AddHelpArguments(CLI::App* command, HelpRequest* help) {
  command->add_option("COMMAND", help->topic, "the command to explain");
  command->footer("Example:\n  kestrum-cli help image\nExit status: 0 shown; 64 no such command.");
}

int RunHelp(const CLI::App& app, const HelpRequest& help, std::ostream& out, Reporter& reporter) {
  if (help.topic.empty()) {
    // Not app.help(): with "help" parsed, that would show the help command's own.
    out << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
    return 0;
  }
  for (const CLI::App* command : Commands(app))
    if (command->get_name() == help.topic) {
      out << command->help(app.get_name());
      return 0;
    }
  reporter.Report(MessageKind::kNotice, "error: " + UnknownCommandText(app, help.topic));
  return kExitUsage;
}

void AddInputs(CLI::App* command, Inputs* inputs, const std::string& name, const std::string& what,
               const std::string& outWhat) {
  command
      ->add_option(name, inputs->files,
                   what + ", then OUT: " + outWhat +
                       " (- writes it to standard output); with --out-dir, one or more of them "
                       "and no OUT")
      ->required();
  command
      ->add_option("--out-dir", inputs->outDir,
                   "write each input's result to DIR/NAME.tbl, NAME being the input's file name "
                   "without its extension; a failed input is reported and the rest go on")
      ->type_name("DIR");
  command
      ->add_option("-j,--jobs", inputs->jobs,
                   "with --out-dir, convert N inputs at once (default: one per core); the "
                   "messages and the exit status are those of one input at a time, in input order")
      ->type_name("N")
      ->check(CLI::PositiveNumber.description(""));
}

bool SplitInputs(Inputs* inputs, std::string* error) {
  const std::vector<std::string>& files = inputs->files;
  if (!inputs->outDir.empty()) {
    inputs->inputs = files;
    return true;
  }
  if (files.size() != 2) {
    *error = files.size() < 2
                 ? "OUT is missing (or use --out-dir DIR)"
                 : std::to_string(files.size()) + " files given: several inputs need --out-dir DIR";
    return false;
  }
  inputs->inputs = {files[0]};
  inputs->out = files[1];
  return true;
}

std::string UsageErrorText(const std::string& what, const std::string& command) {
  return what + "\nRun 'kestrum-cli help" + (command.empty() ? "" : " " + command) +
         "' for the usage.";
}

bool RefuseBinaryToTerminal(const std::string& out, Reporter& reporter) {
  if (out != kStdoutArg || !StdoutIsTerminal()) return false;
  reporter.Report(MessageKind::kNotice,
                  "error: standard output is a terminal; redirect it to a file or a pipe, or "
                  "name an output file instead of -. Nothing was written.");
  return true;
}

}  // namespace kestrum::cli
