// The sentences hold for every command, so that one list serves them all.
#include "cli/exit_status.h"

namespace kestrum::cli {

// Holds one table of statuses and sentences, from which both the short help for a command and the
// full list are built.
const std::vector<ExitStatusEntry>& ExitStatuses() {
  static const std::vector<ExitStatusEntry> kEntries = {
      {kExitSuccess, "success: written, or shown"},
      {kExitError, "error, OUT is exactly as it was"},
      {kExitWarning, "written with a warning"},
      {kExitUsage, "usage error, nothing read or written"},
  };
  return kEntries;
}

// The order is the table's, not the caller's, and a status without an entry is left out. The colon
// at the end of text marks the first item, which takes a space instead of "; ".
std::string ExitStatusHelp(std::initializer_list<ExitStatus> statuses, const std::string& note) {
  std::string text = "Exit status:";
  for (const ExitStatusEntry& entry : ExitStatuses())
    for (ExitStatus status : statuses)
      if (status == entry.status)
        text += std::string(text.back() == ':' ? " " : "; ") + std::to_string(entry.status) + " " +
                entry.sentence;
  return text + "." + (note.empty() ? "" : " " + note);
}

std::string ExitStatusList() {
  std::string text = "Exit status:";
  for (const ExitStatusEntry& entry : ExitStatuses()) {
    const std::string number = std::to_string(entry.status);
    // Pads the number to four columns: one digit gets three spaces, two digits get two.
    text += "\n  " + number + std::string(4 - number.size(), ' ') + entry.sentence;
  }
  return text;
}

}  // namespace kestrum::cli
