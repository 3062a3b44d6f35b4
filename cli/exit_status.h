// kestrum-cli's exit statuses, each with the sentence that explains it, and
// what each command's statuses mean: the help texts, the man page and the
// README's table are made from (or checked against) these records.
#pragma once

#include <string>
#include <vector>

namespace kestrum::cli {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitError = 1,    // nothing was written: OUT is exactly as it was
  kExitWarning = 2,  // the file was written, with a warning
  kExitUsage = 64,   // a usage error: the command read and wrote nothing
};

// compare's own statuses, as cmp's: its 1 is an answer, not a failure.
enum CompareStatus : int {
  kCompareEqual = 0,
  kCompareDiffer = 1,
  kCompareTrouble = 2,
};

struct ExitStatusEntry {
  int status;
  const char* sentence;  // null in a command's record: the shared sentence
};

// The meanings most commands share, in increasing order.
const std::vector<ExitStatusEntry>& ExitStatuses();

// The statuses one command exits with, and a note that follows them.
struct CommandExits {
  const char* command;  // null: the record of every command not named
  std::vector<ExitStatusEntry> statuses;
  const char* note;
};
const std::vector<CommandExits>& CommandExitStatuses();
const CommandExits& ExitsOf(const std::string& command);

// "Exit status: 0 ...; 1 ...; 64 ...." and the note, for command's help.
std::string ExitStatusHelp(const std::string& command);

// "Exit status:" and one line a shared status, "  0   success: ...", then
// the commands that mean something else by a status.
std::string ExitStatusList();

}  // namespace kestrum::cli
