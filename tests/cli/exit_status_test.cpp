// Each command's exit statuses from the one table: its help sentence, the
// shared meanings where it has none of its own, and the top-level list
// naming the commands that mean something else by a status.
#include "cli/exit_status.h"

#include <gtest/gtest.h>

#include "cli/command_table.h"

namespace kestrum::cli {
namespace {

TEST(ExitStatus, EachCommandsHelpSaysItsOwnStatuses) {
  const struct {
    const char* command;
    const char* help;
  } cases[] = {
      {"table0",
       "Exit status: 0 success: written, or shown; 1 error, OUT is exactly as it was; 64 usage "
       "error, nothing read or written."},
      {"help",
       "Exit status: 0 success: written, or shown; 64 usage error, nothing read or written."},
      {"bmp",
       "Exit status: 0 success: written, or shown; 1 error, OUT is exactly as it was; 2 written "
       "with a warning; 64 usage error, nothing read or written. With --out-dir, the worst of the "
       "inputs' statuses (1 before 2)."},
  };
  for (const auto& c : cases) EXPECT_EQ(ExitStatusHelp(c.command), c.help) << c.command;
  // Only the start of compare's sentence is pinned: rfind with position 0 can match nowhere but at
  // the start, so 0 means the text begins with these words. What follows them is free to change
  // without this test noticing.
  const std::string compare = ExitStatusHelp("compare");
  EXPECT_EQ(compare.rfind("Exit status: 0 the tables are equal; 1 they differ; 2 they cannot be "
                          "compared; 64 usage error, nothing read or written. ",
                          0),
            0u)
      << compare;
}

TEST(ExitStatus, TheListNamesEveryCommandWithMeaningsOfItsOwn) {
  const std::string list = ExitStatusList();
  // The padding keeps the sentences in one column: a one-digit status takes one space and two
  // more, a two-digit status one and one more, so after 0 as after 64 the sentence begins at the
  // fifth character.
  for (const ExitStatusEntry& shared : ExitStatuses())
    EXPECT_NE(list.find(std::to_string(shared.status) + " " +
                        std::string(shared.status < 10 ? 2 : 1, ' ') + shared.sentence),
              std::string::npos)
        << shared.sentence;
  // A command counts as having its own meanings once one of its entries has a sentence for a
  // status other than success.
  for (const CommandRecord& record : CommandTable()) {
    bool own = false;
    for (const ExitStatusEntry& entry : ExitsOf(record.name).statuses)
      own = own || (entry.sentence && entry.status != kExitSuccess);
    // The comparison works both ways: a command with its own meanings must be listed, and one
    // without must not be. The newline before the name ties the match to the start of a line.
    EXPECT_EQ(list.find(std::string("\n") + record.name + " means") != std::string::npos, own)
        << record.name;
  }
  EXPECT_NE(list.find("compare means something else by its statuses: 1 they differ, 2 they "
                      "cannot be compared"),
            std::string::npos)
      << list;
}

}  // namespace
}  // namespace kestrum::cli
