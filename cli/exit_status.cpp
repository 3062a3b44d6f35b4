// Every command's exit statuses in one table.
#include "cli/exit_status.h"

#include <algorithm>

namespace kestrum::cli {

// Keeps the shared sentences and the commands' records in two static tables and builds the help
// texts from them. A null sentence in a command's record takes the shared one for that status, so
// the common wording stands in one place. One text covers a single command; the other lists the
// shared table, then the commands with sentences of their own. Both tables are built on first use
// and live on, so the references handed out stay valid.
const std::vector<ExitStatusEntry>& ExitStatuses() {
  static const std::vector<ExitStatusEntry> kEntries = {
      {kExitSuccess, "success: written, or shown"},
      {kExitError, "error, OUT is exactly as it was"},
      {kExitWarning, "written with a warning"},
      {kExitUsage, "usage error, nothing read or written"},
  };
  return kEntries;
}

// The record with the null command must stay last, as ExitsOf falls back on back(). A note is ""
// when there is none, not null: ExitStatusHelp makes a std::string of it.
const std::vector<CommandExits>& CommandExitStatuses() {
  static const std::vector<CommandExits> kCommands = {
      {"bmp",
       {{kExitSuccess, nullptr},
        {kExitError, nullptr},
        {kExitWarning, nullptr},
        {kExitUsage, nullptr}},
       "With --out-dir, the worst of the inputs' statuses (1 before 2)."},
      {"image",
       {{kExitSuccess, nullptr}, {kExitError, nullptr}, {kExitUsage, nullptr}},
       "With --out-dir, 1 when any input failed."},
      {"compare",
       {{kCompareEqual, "the tables are equal"},
        {kCompareDiffer, "they differ"},
        {kCompareTrouble, "they cannot be compared"},
        {kExitUsage, nullptr}},
       "They cannot be compared when a file cannot be read or is no table file in any format, "
       "when the tables are of different kinds, when --diff-picture is given for table files, or "
       "when the picture cannot be written."},
      {"help", {{kExitSuccess, nullptr}, {kExitUsage, nullptr}}, ""},
      // The table kinds' commands, preview and info.
      {nullptr, {{kExitSuccess, nullptr}, {kExitError, nullptr}, {kExitUsage, nullptr}}, ""},
  };
  return kCommands;
}

// The null test comes before the comparison, since a std::string cannot be compared with a null
// pointer. "table1" matches no name and gets the last record.
const CommandExits& ExitsOf(const std::string& command) {
  const std::vector<CommandExits>& all = CommandExitStatuses();
  const auto named = std::find_if(all.begin(), all.end(), [&](const CommandExits& c) {
    return c.command && command == c.command;
  });
  return named != all.end() ? *named : all.back();
}

namespace {

const char* SentenceOf(const ExitStatusEntry& entry) {
  if (entry.sentence) return entry.sentence;
  for (const ExitStatusEntry& shared : ExitStatuses())
    if (shared.status == entry.status) return shared.sentence;
  return "";
}

}  // namespace

std::string ExitStatusHelp(const std::string& command) {
  const CommandExits& exits = ExitsOf(command);
  std::string text = "Exit status:";
  // A closing ':' marks the first entry, which gets a space; later ones get "; ". A sentence
  // ending in ':' would upset this.
  for (const ExitStatusEntry& entry : exits.statuses)
    text += std::string(text.back() == ':' ? " " : "; ") + std::to_string(entry.status) + " " +
            SentenceOf(entry);
  const std::string note = exits.note;
  return text + "." + (note.empty() ? "" : " " + note);
}

std::string ExitStatusList() {
  std::string text = "Exit status:";
  for (const ExitStatusEntry& entry : ExitStatuses()) {
    const std::string number = std::to_string(entry.status);
    // Pads the number to four columns: "0" gets three spaces, "64" two. A number of five
    // characters would wrap the unsigned subtraction.
    text += "\n  " + number + std::string(4 - number.size(), ' ') + entry.sentence;
  }
  for (const CommandExits& exits : CommandExitStatuses()) {
    std::string own;
    // For compare this gathers "1 they differ, 2 they cannot be compared"; its 64 has a null
    // sentence and drops out.
    for (const ExitStatusEntry& entry : exits.statuses)
      if (exits.command && entry.sentence && entry.status != kExitSuccess)
        own += std::string(own.empty() ? "" : ", ") + std::to_string(entry.status) + " " +
               entry.sentence;
    if (!own.empty())
      text += std::string("\n") + exits.command + " means something else by its statuses: " + own +
              " (kestrum-cli help " + exits.command + ").";
  }
  return text;
}

}  // namespace kestrum::cli
