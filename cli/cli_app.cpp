// kestrum-cli's command line: the commands of the table, parsed by CLI11, and
// the one that was chosen run. A usage error exits 64 before anything is read
// or written. Every line kestrum-cli writes to standard error goes through its
// reporter, and every byte it reads or writes through the FileSystem it is given.
#include "cli/cli_app.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

#include "cli/cli11.h"
#include "cli/cli_conventions.h"
#include "cli/command_table.h"
#include "cli/help_format.h"
#include "cli/outputs.h"
#include "cli/platform_conventions.h"
#include "cli/stderr_reporter.h"
#include "io/file_system.h"
#include "kestrum_version.h"

namespace kestrum::cli {

namespace {

const char* const kLicenseLine =
    "License MIT: you may use, change and pass it on; it comes with no warranty.";

// A run of each command, as the man page's EXAMPLES show them.
const char* const kExamples =
    "Examples:\n"
    "  kestrum-cli table0 tables.bin\n"
    "  kestrum-cli table1 tables.bin --onto tables.bin --help0 a.txt --help1 b.txt\n"
    "  kestrum-cli bmp --strict logo.bmp logo.tbl\n"
    "  kestrum-cli image --fit contain --background FFFFFF photo.jpg photo.tbl\n"
    "  kestrum-cli image --fit cover --out-dir tables/ pictures/*.png\n"
    "  kestrum-cli preview photo.tbl photo-check.png\n"
    "  kestrum-cli info tables.bin\n\n";

// The width help is wrapped to: the terminal's; else COLUMNS, as the man
// page's build sets it; else 80.
std::size_t HelpWidth(FileSystem& files) {
  if (const std::size_t columns = files.TerminalColumns()) return columns;
  const char* const columns = std::getenv("COLUMNS");
  const long asked = columns ? std::strtol(columns, nullptr, 10) : 0;
  return asked >= 40 && asked <= 1000 ? static_cast<std::size_t>(asked) : 80;
}

// A usage error: its first line labelled, the others as they are.
int ReportUsage(const std::string& text, CliReporter& reporter) {
  std::istringstream lines(text);
  bool first = true;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (first)
      reporter.Error(line);
    else
      reporter.Plain(line);
    first = false;
  }
  return kExitUsage;
}

// CLI11's help and version go to standard output; its errors are usage errors.
int FinishParse(const CLI::App& app, const CLI::ParseError& e, FileSystem& files,
                CliReporter& reporter) {
  if (e.get_exit_code() != 0) {
    std::string command;
    for (const CLI::App* sub : app.get_subcommands()) command = sub->get_name();
    return ReportUsage(UsageErrorText(e.what(), command), reporter);
  }
  std::ostringstream out;
  std::ostringstream err;
  app.exit(e, out, err);
  if (!out.str().empty() && !PrintText(out.str(), files, reporter)) return kExitError;
  return kExitSuccess;
}

// A command of the table as added to the command line.
struct AddedCommand {
  CLI::App* parser;
  std::unique_ptr<Command> command;
};

// The record that argv[1] names, when it is one that parses alone: every
// command but help, whose help and list need all the others.
const CommandRecord* SoleCommand(int argc, char** argv) {
  if (argc < 2) return nullptr;
  for (const CommandRecord& record : CommandTable())
    if (std::strcmp(argv[1], record.name) == 0)
      return std::strcmp(record.name, "help") == 0 ? nullptr : &record;
  return nullptr;
}

// Adds the commands to app: only the one argv[1] names when it parses alone,
// else all of them. Building every command with its options was most of the
// work kestrum-cli did before its first read. A command parses and explains
// itself the same without its siblings (conventions_test compares each
// "COMMAND --help" with "help COMMAND").
std::vector<AddedCommand> AddCommands(CLI::App& app, int argc, char** argv) {
  const CommandRecord* sole = SoleCommand(argc, argv);
  std::vector<AddedCommand> added;
  for (const CommandRecord& record : CommandTable()) {
    if (sole && sole != &record) continue;
    AddedCommand one{app.add_subcommand(record.name, record.summary), record.make()};
    one.parser->group("Commands");
    one.command->Define(*one.parser);
    added.push_back(std::move(one));
  }
  return added;
}

// The usage error in the options given to kestrum-cli or to its command, or
// empty. Before the command's name only kestrum-cli's own options count.
std::string OptionErrorIn(const CLI::App& app, int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t first = 0;
  while (first < args.size() && !args[first].empty() && args[first][0] == '-') ++first;
  std::string error = OptionError(app, app.get_name(), {args.begin(), args.begin() + first});
  if (!error.empty()) return UsageErrorText(error, "");
  for (const CLI::App* command : app.get_subcommands({}))
    if (first < args.size() && command->get_name() == args[first]) {
      const std::string name = command->get_name();
      error = OptionError(*command, app.get_name() + " " + name,
                          {args.begin() + first + 1, args.end()});
      return error.empty() ? "" : UsageErrorText(error, name);
    }
  return "";
}

// CLI11's words for a required argument left out.
std::string RequiredText(const CLI::Option& option, const std::string& command) {
  return UsageErrorText(option.get_name() + " is required", command);
}

// A command line that asks only for the help or the version, or gives too
// few arguments, answered as CLI11 would answer it but without parsing:
// CLI11 answers these by throwing, and the first exception a static
// executable throws sorts its whole unwind table (13 M instructions, about
// 2 ms). Any other command line, nullopt: CLI11 parses it.
std::optional<int> AnswerWithoutParsing(const CLI::App& app, int argc, char** argv,
                                        FileSystem& files, CliReporter& reporter) {
  const std::string first = argv[1];
  const auto printed = [&files, &reporter](const std::string& text) {
    return PrintText(text, files, reporter) ? kExitSuccess : kExitError;
  };
  const auto isHelp = [](const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
  };
  if (argc == 2 && isHelp(argv[1])) return printed(app.help());
  const CLI::App* command = nullptr;
  for (const CLI::App* one : app.get_subcommands({}))
    if (one->get_name() == first) command = one;
  if (!command) return std::nullopt;
  if (argc == 3 && isHelp(argv[2])) return printed(command->help(app.get_name()));
  // The words given to the command's positional arguments, when it is given
  // no option (an option's own checks come first in CLI11).
  std::size_t given = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      given += static_cast<std::size_t>(argc - i - 1);
      break;
    }
    if (argv[i][0] == '-' && argv[i][1] != '\0') return std::nullopt;
    ++given;
  }
  // CLI11 fills the positional arguments in order and names the first
  // required one left empty; a list takes all the rest, and its command
  // counts them itself.
  for (const CLI::Option* option : command->get_options()) {
    if (!option->get_positional()) {
      if (option->get_required()) return std::nullopt;
      continue;
    }
    if (given == 0) {
      if (!option->get_required()) continue;
      return ReportUsage(RequiredText(*option, first), reporter);
    }
    if (option->get_items_expected_max() != 1) return std::nullopt;
    --given;
  }
  return std::nullopt;
}

// The positional arguments of the one command built that CLI11 is to take
// as optional, their check left to the caller after the parse: CLI11 reports
// a missing one by throwing (see AnswerWithoutParsing). Only where every
// positional argument is required, so that CLI11 fills them in the same
// order, and not when the line asks for help, whose usage shows them as
// required, nor when the command has a required option. They are returned in
// CLI11's order of checking.
std::vector<CLI::Option*> RequiredLater(const std::vector<AddedCommand>& commands, int argc,
                                        char** argv) {
  if (commands.size() != 1) return {};
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return {};
  std::vector<CLI::Option*> positional;
  for (CLI::Option* option : commands.front().parser->get_options({})) {
    if (!option->get_positional()) {
      if (option->get_required()) return {};  // CLI11 checks them all in one order
      continue;
    }
    if (!option->get_required()) return {};
    positional.push_back(option);
  }
  for (CLI::Option* option : positional) option->required(false);
  return positional;
}

int ParseAndRun(int argc, char** argv, FileSystem& files, CliReporter& reporter) {
  // "/?" where the platform means help by it, before "--" ends the options.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    if (IsHelpSwitch(argv[i])) argv[i] = const_cast<char*>("--help");
  const std::string version = std::string("kestrum-cli (Kestrum) ") + KESTRUM_VERSION + "\n" +
                              KESTRUM_COPYRIGHT + "\n" + kLicenseLine;
  // Neither needs the commands built.
  if (argc == 1) return ReportUsage(UsageErrorText("A subcommand is required", ""), reporter);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return PrintText(version + "\n", files, reporter) ? kExitSuccess : kExitError;
  CLI::App app{"Writes Kestrum's table files and BMP Table files, and shows what they hold."};
  app.name("kestrum-cli");
  // Paths such as /tmp/x.bin are paths on Windows too; subcommands inherit this.
  app.allow_windows_style_options(false);
  UseKestrumHelp(app, HelpWidth(files));
  app.set_version_flag("--version", version);
  app.require_subcommand(1, 1);
  app.footer(std::string("Run 'kestrum-cli COMMAND --help' for a command's options.\n\n") +
             kExamples + ExitStatusList());
  const std::vector<AddedCommand> commands = AddCommands(app, argc, argv);

  // Usage errors are found before anything is read or written.
  const std::string unknown = UnknownCommand(app, argc, argv);
  if (!unknown.empty()) return ReportUsage(UnknownCommandText(app, unknown), reporter);
  const std::string optionError = OptionErrorIn(app, argc, argv);
  if (!optionError.empty()) return ReportUsage(optionError, reporter);
  if (const std::optional<int> answered = AnswerWithoutParsing(app, argc, argv, files, reporter))
    return *answered;
  // A value an option refused is reported before what the line misses.
  const auto refusal = [&commands, &reporter]() -> std::optional<int> {
    for (const AddedCommand& one : commands)
      if (const std::string refused = one.command->RefusedValue(); !refused.empty())
        return ReportUsage(UsageErrorText(refused, one.parser->get_name()), reporter);
    return std::nullopt;
  };
  const std::vector<CLI::Option*> unfilled = RequiredLater(commands, argc, argv);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (const std::optional<int> refused = refusal()) return *refused;
    return FinishParse(app, e, files, reporter);
  }
  if (!unfilled.empty()) {
    if (const std::optional<int> refused = refusal()) return *refused;
    for (const CLI::Option* option : unfilled)
      if (option->count() == 0)
        return ReportUsage(RequiredText(*option, commands.front().parser->get_name()), reporter);
  }
  const AddedCommand* chosen = nullptr;
  for (const AddedCommand& one : commands)
    if (one.parser->parsed()) chosen = &one;
  if (!chosen) return ReportUsage(UsageErrorText("A command is required", ""), reporter);
  const std::string usage = chosen->command->UsageError();
  if (!usage.empty())
    return ReportUsage(UsageErrorText(usage, chosen->parser->get_name()), reporter);

  if (RefuseBinaryToTerminal(chosen->command->BinaryOut(), files, reporter)) return kExitError;
  CommandContext context{files, reporter, app};
  return chosen->command->Run(context);
}

}  // namespace

int Run(int argc, char** argv, FileSystem& files) {
  StderrReporter reporter(files);
  // No exception ends a command unreported.
  try {
    return ParseAndRun(argc, argv, files, reporter);
  } catch (const std::bad_alloc&) {
    return reporter.Error("Out of memory.");
  } catch (const std::exception& e) {
    return reporter.Error(e.what());
  }
}

}  // namespace kestrum::cli
