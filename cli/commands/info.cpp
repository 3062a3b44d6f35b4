// kestrum-cli info FILE: what a table file or a BMP Table file holds, on
// standard output.
#include "bitmap/planar_image.h"
#include "cli/cli_conventions.h"
#include "cli/command.h"
#include "cli/file_info.h"
#include "cli/input_length.h"
#include "cli/printable.h"
#include "io/file_system.h"

namespace kestrum::cli {

namespace {

class InfoCommand : public Command {
 public:
  void Define(CLI::App& command) override {
    command.add_option("FILE", path_, "the file to describe; - reads standard input")->required();
    command.footer("Examples:\n  kestrum-cli info tables.bin\n  kestrum-cli info - < tables.bin\n" +
                   ExitStatusHelp({kExitSuccess, kExitError, kExitUsage}, ""));
  }
  int Run(CommandContext& context) override;

 private:
  std::string path_;
};

int InfoCommand::Run(CommandContext& context) {
  std::string error;
  Input input;
  if (const FileResult read = context.files.ReadInput(path_, kPlanarImageSize, &input); !read)
    return context.reporter.Error(read.Text());
  std::string text;
  if (input.longer || !DescribeFile(PrintableText(input.name), input.bytes, &text))
    return context.reporter.Error(
        LengthOf(input, kPlanarImageSize) +
        "; a table file is 4096 bytes and a BMP Table file 245760 bytes.");
  return PrintText(text, context.reporter) ? kExitSuccess : kExitError;
}

}  // namespace

std::unique_ptr<Command> MakeInfoCommand() {
  return std::make_unique<InfoCommand>();
}

}  // namespace kestrum::cli
