// The one command behind every table kind's command (table0, table1): the
// kind's record says what it is called, whether it takes help texts and how
// the table is made. The table is made in memory,
// from --onto's bytes or a fresh image, and written only when every input
// has been read, so a refusal leaves OUT as it was.
#include "cli/commands/table.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "cli/cli_conventions.h"
#include "cli/input_length.h"
#include "cli/outputs.h"
#include "cli/same_file.h"
#include "cli/table_at.h"
#include "cli/table_file_format.h"
#include "cli/table_file_input.h"
#include "generation/generation_state.h"
#include "generation/table_kind.h"
#include "generation/table_layout.h"
#include "io/file_system.h"

namespace kestrum::cli {

namespace {

struct TableOptions {
  const TableKind* kind = nullptr;
  std::optional<std::string> onto;   // a 4096-byte table file to start from, else a fresh image
  std::optional<std::string> help0;  // files holding the help texts, else the empty text
  std::optional<std::string> help1;
  TableAt at;  // where --onto's file holds the table, when it holds more
};

const char* const kHelpFileText =
    ": the file's first 512 bytes, unchanged (absent: the empty text; -: standard input)";

// The help's examples: a table alone, onto another file, and in a text format.
std::string Examples(const TableKind& kind) {
  const std::string run = std::string("  kestrum-cli ") + kind.id + " ";
  return "Examples:\n" + run + kind.id + ".bin" +
         (kind.takesHelpTexts ? " --help0 program0.txt --help1 program1.txt" : "") + "\n" + run +
         "--onto tables.bin tables.bin\n" + run + kind.id + ".h --format c --name " + kind.id +
         "\n" + run + kind.id + ".hex --format ihex --address 0x8004000\n";
}

bool ReadHelpText(FileSystem& files, const std::optional<std::string>& path, std::string* text,
                  std::string* error) {
  if (!path) return true;  // no file: the empty text
  // A text longer than a help block is legal; only its first 512 bytes reach the file.
  Input input;
  if (const FileResult read = files.ReadInput(*path, kHelpBlockSize, &input); !read) {
    *error = read.Text();
    return false;
  }
  text->assign(input.bytes.begin(), input.bytes.end());
  return true;
}

// Writes the table file out ("-": standard output) in format.
int RunTable(const TableOptions& options, const std::string& out, const TableFileFormat& format,
             CommandContext& context) {
  FileSystem& files = context.files;
  CliReporter& reporter = context.reporter;
  std::string error;
  const std::optional<std::string>* inputs[] = {&options.onto, &options.help0, &options.help1};
  if (std::count_if(std::begin(inputs), std::end(inputs),
                    [](auto* in) { return *in && **in == kStdStreamArg; }) > 1)
    return reporter.Error("standard input can be read only once: give - for one input at most.");
  if ((options.help0 && IsOut(files, *options.help0, "--help0", out, &error)) ||
      (options.help1 && IsOut(files, *options.help1, "--help1", out, &error)))
    return reporter.Error(error);

  GenerationState state;
  state.m_TableImage.fill(kFreshImageByte);
  if (options.onto) {
    // In any format, told by its content.
    Input onto;
    formats::Decoded table;
    switch (ReadTableFile(files, *options.onto, RequestFor({kTableImageSize}, options.at), &onto,
                          &table, &error)) {
      case TableInput::kFailed:
        return reporter.Error(error);
      case TableInput::kMalformed:
        return reporter.Located(error);
      case TableInput::kNotATable:
        return reporter.Error(LengthOf(onto, kTableImageSize) +
                              "; --onto takes a table file of 4096 bytes.");
      case TableInput::kRead:
        break;
    }
    if (table.bytes.size() != kTableImageSize)
      return reporter.Error((table.format == formats::TableFormat::kBinary
                                 ? LengthOf(onto, kTableImageSize)
                                 : HoldsText(onto.name, table)) +
                            "; --onto takes a table file of 4096 bytes.");
    std::copy(table.bytes.begin(), table.bytes.end(), state.m_TableImage.begin());
  }
  if (!ReadHelpText(files, options.help0, &state.m_Help0Text, &error) ||
      !ReadHelpText(files, options.help1, &state.m_Help1Text, &error))
    return reporter.Error(error);

  options.kind->make(state.m_TableImage, state.m_Help0Text, state.m_Help1Text);
  if (const FileResult written = format.Write(files, out, state.m_TableImage.data(),
                                              state.m_TableImage.size(), options.kind->name);
      !written)
    return reporter.Error(written.Text());
  return kExitSuccess;
}

class TableCommand : public Command {
 public:
  explicit TableCommand(const TableKind& kind) { options_.kind = &kind; }
  void Define(CLI::App& command) override {
    outputs_.DefineOut(command, "the table file to write");
    if (options_.kind->takesHelpTexts) {
      AddFileOption(command, "--help0", &options_.help0,
                    std::string("help text 0") + kHelpFileText);
      AddFileOption(command, "--help1", &options_.help1,
                    std::string("help text 1") + kHelpFileText);
    }
    AddFileOption(command, "--onto", &options_.onto,
                  "start from this 4096-byte table file instead of a fresh image of 0xFF bytes, "
                  "raw or in any --format (told by its content); it may be OUT itself; - reads "
                  "it from standard input");
    at_.Define(command, "--onto's file");
    format_.Define(command);
    command.footer(Examples(*options_.kind) + ExitStatusHelp(options_.kind->id));
  }
  std::string UsageError() const override {
    if (!at_.UsageError().empty()) return at_.UsageError();
    if ((at_.at().address || !at_.at().section.empty()) && !options_.onto)
      return "--at applies to --onto's file only: give --onto";
    return format_.UsageError(outputs_.out(), kTableImageSize);
  }
  std::string RefusedValue() const override { return format_.RefusedValue(); }
  std::string BinaryOut() const override { return format_.BinaryOut(outputs_.out()); }
  int Run(CommandContext& context) override {
    options_.at = at_.at();
    return RunTable(options_, outputs_.out(), format_, context);
  }

 private:
  Outputs outputs_;
  TableOptions options_;
  TableFileFormat format_;
  TableAtOption at_;
};

}  // namespace

CommandRecord TableCommandRecord(const TableKind& kind) {
  const std::string size = std::to_string(kind.fileSize);
  return {kind.id,
          std::string("Write ") + kind.name + ": " + kind.contents + " in a " + size +
              "-byte table file.",
          [&kind]() -> std::unique_ptr<Command> { return std::make_unique<TableCommand>(kind); }};
}

}  // namespace kestrum::cli
