// The command-line conventions shared by every command; see the header.
#include "cli/cli_conventions.h"

#include "io/standard_streams.h"

namespace kestrum::cli {

namespace {

// Only CLI::Formatter has make_usage, so a parser with another kind of formatter yields an empty
// usage line. Trailing newlines go because the callers add their own text around it.
std::string UsageLine(const CLI::App& parser, const std::string& path) {
  const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(parser.get_formatter());
  std::string usage = formatter ? formatter->make_usage(&parser, path) : "";
  while (!usage.empty() && usage.back() == '\n') usage.pop_back();
  return usage;
}

// The filtered get_subcommands gives commands whether or not they were parsed, which matters
// because the callers run before app.parse. CLI11 keeps option groups as nameless subcommands;
// they are left out.
std::vector<const CLI::App*> Commands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App* c) { return !c->get_name().empty(); });
}

}  // namespace

std::string UnknownCommand(const CLI::App& app, int argc, char** argv) {
  if (argc < 2) return "";
  const std::string first = argv[1];
  if (first.empty() || first[0] == '-') return "";
  for (const CLI::App* command : Commands(app))
    if (command->get_name() == first) return "";
  return first;
}

// The list is complete only if app holds every command, as it does when argv[1] names none of
// them.
std::string UnknownCommandText(const CLI::App& app, const std::string& name) {
  std::string list;
  for (const CLI::App* command : Commands(app))
    list += (list.empty() ? "" : ", ") + command->get_name();
  return "unknown command '" + name + "'; the commands are " + list +
         ". Run 'kestrum-cli help COMMAND' for one of them.";
}

std::string OptionError(const CLI::App& parser, const std::string& path,
                        const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") return "";
    // A lone "-" and an empty word are arguments, not options.
    if (arg.size() < 2 || arg[0] != '-') continue;
    // A short option may carry its value ("-j2") or more short flags.
    const bool shortOption = arg[1] != '-';
    const std::size_t equals = shortOption ? std::string::npos : arg.find('=');
    const std::string name = arg.substr(0, equals);
    const CLI::Option* option = parser.get_option_no_throw(shortOption ? arg.substr(0, 2) : name);
    // "-j2" is looked up as "-j" and already holds its value, so the next word is still checked.
    if (shortOption && option && arg.size() > 2) continue;
    if (!option) return "unrecognized option '" + name + "'\n" + UsageLine(parser, path);
    // Without '=', equals is npos and equals + 1 wraps to 0, which no arg of two or more
    // characters matches. For "--fit=", 5 + 1 equals the size, 6.
    if (equals + 1 == arg.size()) return name + " is given an empty value with '='";
    if (option->get_items_expected_min() > 0 && equals == std::string::npos) {
      // Its value, which the line's end leaves out: CLI11's words for it,
      // without its exception.
      if (i + 1 == args.size())
        return option->get_name() + ": 1 required " + option->get_type_name() + " missing";
      // Steps over the value, so one that starts with '-' is not looked up as an option.
      ++i;
    }
  }
  return "";
}

std::string UsageErrorText(const std::string& what, const std::string& command) {
  return what + "\nRun 'kestrum-cli help" + (command.empty() ? "" : " " + command) +
         "' for the usage.";
}

// The callback writes through value during the parse, so the optional must outlive it. It stays
// nullopt when the option is absent.
void AddFileOption(CLI::App& command, const char* name, std::optional<std::string>* value,
                   const std::string& what) {
  command
      .add_option_function<std::string>(
          name, [value](const std::string& path) { *value = path; }, what)
      ->type_name("FILE");
}

bool PrintText(const std::string& text, FileSystem& files, CliReporter& reporter) {
  const std::string lines = WithNativeLineEnds(text);
  const FileResult written =
      files.WriteStandardOutput(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size());
  if (written) return true;
  reporter.Error(written.Text());
  return false;
}

}  // namespace kestrum::cli
