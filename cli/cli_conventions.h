// What every kestrum-cli command shares on its command line: unknown
// commands and options named, usage errors pointing at the help,
// options whose presence counts, and text on standard output checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli11.h"
#include "cli/stderr_reporter.h"
#include "io/file_system.h"

namespace kestrum::cli {

// The name of argv's command when it is none of app's, else empty.
std::string UnknownCommand(const CLI::App& app, int argc, char** argv);
// "unknown command 'NAME'" with the list of commands.
std::string UnknownCommandText(const CLI::App& app, const std::string& name);

// What is wrong with the options among args, or empty: an option that is
// none of parser's, which CLI11 would report as something else ("OUT is
// required"), named with the command's usage line (path: "kestrum-cli
// table0"); or "--name=" with no value, where CLI11 would take the next
// argument for it. args are those after the command's name; "--" ends the
// options, and an option's value is never taken for one.
std::string OptionError(const CLI::App& parser, const std::string& path,
                        const std::vector<std::string>& args);

// A usage error's text, pointing at the command's help.
std::string UsageErrorText(const std::string& what, const std::string& command);

// An option FILE whose presence matters even when its value is empty.
void AddFileOption(CLI::App& command, const char* name, std::optional<std::string>* value,
                   const std::string& what);

// Writes text (help, a description) to standard output with the platform's
// line ends; false with a report when it fails.
bool PrintText(const std::string& text, FileSystem& files, CliReporter& reporter);

}  // namespace kestrum::cli
