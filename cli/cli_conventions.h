// What every kestrum-cli command shares on its command line: help without
// type labels, unknown commands named, usage errors pointing at the help,
// options whose presence counts, and text on standard output checked.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "cli/stderr_reporter.h"

namespace kestrum::cli {

// Help that names arguments as the synopsis does, with no CLI11 type labels.
// Set before any subcommand is added: subcommands take their parent's.
void UsePlainHelp(CLI::App& app);

// The name of argv's command when it is none of app's, else empty.
std::string UnknownCommand(const CLI::App& app, int argc, char** argv);
// "unknown command 'NAME'" with the list of commands.
std::string UnknownCommandText(const CLI::App& app, const std::string& name);

// A usage error's text, pointing at the command's help.
std::string UsageErrorText(const std::string& what, const std::string& command);

// An option FILE whose presence matters even when its value is empty.
void AddFileOption(CLI::App& command, const char* name, std::optional<std::string>* value,
                   const std::string& what);

// Writes text (help, a description) to standard output with the platform's
// line ends; false with a report when it fails.
bool PrintText(const std::string& text, StderrReporter& reporter);

}  // namespace kestrum::cli
