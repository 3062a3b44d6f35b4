// kestrum-cli's exit statuses, each with the sentence that explains it: the
// help texts, the man page and the README's table are made from these.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace kestrum::cli {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitError = 1,    // nothing was written: OUT is exactly as it was
  kExitWarning = 2,  // the file was written, with a warning
  kExitUsage = 64,   // a usage error: the command read and wrote nothing
};

struct ExitStatusEntry {
  ExitStatus status;
  const char* sentence;
};

// Every status, in increasing order.
const std::vector<ExitStatusEntry>& ExitStatuses();

// "Exit status: 0 ...; 1 ...; 64 ...." for the statuses given, then note.
std::string ExitStatusHelp(std::initializer_list<ExitStatus> statuses, const std::string& note);

// "Exit status:" and one line a status, "  0   success: ...".
std::string ExitStatusList();

}  // namespace kestrum::cli
