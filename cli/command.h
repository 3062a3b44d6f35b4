// One kestrum-cli command: a record in the table of commands (name, summary,
// and a maker of the object that owns the command's options and runs it).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cli/cli11.h"
#include "cli/stderr_reporter.h"
#include "io/file_system.h"

namespace kestrum::cli {

// What a command runs with.
struct CommandContext {
  FileSystem& files;
  CliReporter& reporter;
  const CLI::App& app;  // the whole command line, for the help command
};

class Command {
 public:
  virtual ~Command() = default;
  // Adds the command's arguments and options to its parser, each bound to the
  // member that keeps its final, parsed value; sets the help's footer.
  virtual void Define(CLI::App& command) = 0;
  // After parsing: what is wrong with the arguments taken together, or empty.
  virtual std::string UsageError() const { return ""; }
  // The first value an option refused while parsing ("--OPTION: why"), or
  // empty; it comes before what the parser finds missing, as it would had the
  // option thrown.
  virtual std::string RefusedValue() const { return ""; }
  // The OUT that takes binary bytes ("-": standard output), or empty.
  virtual std::string BinaryOut() const { return ""; }
  // Runs the command; returns its exit status.
  virtual int Run(CommandContext& context) = 0;
};

struct CommandRecord {
  const char* name;
  std::string summary;  // one sentence, as the help's list of commands shows it
  std::function<std::unique_ptr<Command>()> make;
};

}  // namespace kestrum::cli
