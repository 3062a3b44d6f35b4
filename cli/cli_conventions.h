// What every kestrum-cli command shares on its command line: help without
// type labels, "help COMMAND", unknown commands named, usage errors told
// apart by their exit status, inputs given singly or many with --out-dir, and
// no binary output to a terminal. Only cli_app*.cpp and cli_conventions.cpp
// see CLI11.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "generation/reporter.h"

namespace kestrum::cli {

// A usage error (unknown command or option, missing or extra argument): the
// command read and wrote nothing.
constexpr int kExitUsage = 64;

// Help that names arguments as the synopsis does, with no CLI11 type labels.
// Set before any subcommand is added: subcommands take their parent's.
void UsePlainHelp(CLI::App& app);

// The name of argv's command when it is none of app's, else empty.
std::string UnknownCommand(const CLI::App& app, int argc, char** argv);
// "unknown command 'NAME'" with the list of commands.
std::string UnknownCommandText(const CLI::App& app, const std::string& name);

// "kestrum-cli help [COMMAND]": the argument, added to the help command.
struct HelpRequest {
  std::string topic;
};
void AddHelpArguments(CLI::App* command, HelpRequest* help);
// Prints the help asked for; an unknown topic is a usage error.
int RunHelp(const CLI::App& app, const HelpRequest& help, std::ostream& out, Reporter& reporter);

// INPUT OUT, or with --out-dir DIR one or more INPUTs and no OUT.
struct Inputs {
  std::vector<std::string> files;  // as given: the inputs, then OUT without --out-dir
  std::string outDir;
  unsigned jobs = 0;                // with --out-dir, inputs converted at once; 0: one per core
  std::vector<std::string> inputs;  // after SplitInputs
  std::string out;
};
void AddInputs(CLI::App* command, Inputs* inputs, const std::string& name, const std::string& what,
               const std::string& outWhat);
// Checks the count and fills inputs and out; false with the usage error's text.
bool SplitInputs(Inputs* inputs, std::string* error);

// A usage error's text after "kestrum-cli: ", pointing at the command's help.
std::string UsageErrorText(const std::string& what, const std::string& command);

// True (and a refusal reported) when out is "-" and standard output is a
// terminal: a binary file there is garbage and can upset the terminal.
bool RefuseBinaryToTerminal(const std::string& out, Reporter& reporter);

}  // namespace kestrum::cli
