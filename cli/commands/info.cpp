// kestrum-cli info FILE: what a table file or a BMP Table file holds, in
// whichever format it is in, on standard output.
#include "bitmap/planar_image.h"
#include "cli/cli_conventions.h"
#include "cli/command.h"
#include "cli/file_info.h"
#include "cli/input_length.h"
#include "cli/printable.h"
#include "cli/table_at.h"
#include "cli/table_file_input.h"
#include "generation/table_layout.h"
#include "io/file_system.h"

namespace kestrum::cli {

namespace {

// Describes one table on standard output. Run reads the file through ReadTableFile, accepting
// either table length, lets DescribeFile compose the text and adds a line naming the format found.
// The text is printed in one go at the end, so a refused file yields a message from the reporter
// and no partial description.
class InfoCommand : public Command {
 public:
  void Define(CLI::App& command) override {
    command
        .add_option("FILE", path_,
                    "the table file to describe, raw or as " + TextFormatsNamed() +
                        " (told by its content); - reads standard input")
        ->required();
    at_.Define(command, "FILE");
    command.footer(
        "Examples:\n  kestrum-cli info tables.bin\n  kestrum-cli info - < tables.bin\n"
        "  kestrum-cli info logo.hex\n  kestrum-cli info firmware.hex --at 0x08040000\n"
        "  kestrum-cli info firmware.elf --at .logo\n" +
        ExitStatusHelp("info"));
  }
  std::string UsageError() const override { return at_.UsageError(); }
  int Run(CommandContext& context) override;

 private:
  std::string path_;
  // Defined and checked with the options, then read in Run to say where in a larger file the table
  // lies.
  TableAtOption at_;
};

int InfoCommand::Run(CommandContext& context) {
  std::string error;
  Input input;
  formats::Decoded table;
  // Both lengths are acceptable and none is preferred, as there is no second table to match. Each
  // failing case returns the reporter's own status; only kRead goes on.
  switch (ReadTableFile(context.files, path_,
                        RequestFor({kTableImageSize, kPlanarImageSize}, at_.at()), &input, &table,
                        &error)) {
    case TableInput::kFailed:
      return context.reporter.Error(error);
    case TableInput::kMalformed:
      return context.reporter.Located(error);
    case TableInput::kNotATable:
      return context.reporter.Error(
          LengthOf(input, kPlanarImageSize) +
          "; a table file is 4096 bytes and a BMP Table file 245760 bytes.");
    case TableInput::kRead:
      break;
  }
  // DescribeFile's first line ends at the first newline, and the format line goes in right behind
  // it: were the text "x\nrest", find would give 1 and the insertion would be at 2.
  std::string text;
  if (!DescribeFile(PrintableText(input.name), table.bytes, &text))
    return context.reporter.Error(HoldsText(input.name, table) +
                                  "; a table file is 4096 bytes and a BMP Table file 245760 "
                                  "bytes.");
  // Which format was read, on the line after the name.
  text.insert(text.find('\n') + 1, "Format: " + FormatDescription(table) + "\n");
  // The description counts as delivered only if printing succeeds; otherwise the status is
  // kExitError.
  return PrintText(text, context.files, context.reporter) ? kExitSuccess : kExitError;
}

}  // namespace

// Outside the unnamed namespace, because the command table in another source file links to it.
std::unique_ptr<Command> MakeInfoCommand() {
  return std::make_unique<InfoCommand>();
}

}  // namespace kestrum::cli
