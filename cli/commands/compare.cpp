// kestrum-cli compare A B: two table files, each in any format,
// explained region by region; the exit status says equal, different, or not
// comparable, as cmp and diff do.
#include <memory>
#include <new>

#include "bitmap/planar_image.h"
#include "cli/bmp_preview.h"
#include "cli/cli_conventions.h"
#include "cli/command.h"
#include "cli/input_length.h"
#include "cli/printable.h"
#include "cli/table_at.h"
#include "cli/table_compare.h"
#include "cli/table_file_input.h"
#include "generation/table_layout.h"
#include "io/file_system.h"

namespace kestrum::cli {

namespace {

// Reads two tables, compares them in memory and turns the result into text and an exit status. Run
// drives it: Read fetches A and then B, each either 4096 or 245760 bytes long, and the two lengths
// must agree before CompareTableFiles sees them. A's length steers how B is read, so the order of
// the two reads matters. The difference picture, when asked for, is written before the report is
// printed. Refusals and failures in Run end in kCompareTrouble, which keeps them apart from the
// answer that the tables differ.
std::string KindOf(std::size_t size) {
  // Run calls this only with lengths Read has let through, so whatever is not 4096 is 245760.
  return size == kTableImageSize ? "a table file (4096 bytes)" : "a BMP Table file (245760 bytes)";
}

// Drops the status Error returns, which other commands pass on, because this command has its own
// status for failure.
int Trouble(CommandContext& context, const std::string& text) {
  context.reporter.Error(text);
  return kCompareTrouble;
}

class CompareCommand : public Command {
 public:
  void Define(CLI::App& command) override {
    command.add_option("A", a_, "the first table file, in any format; - reads standard input")
        ->required();
    command.add_option("B", b_, "the second table file, in any format; - reads standard input")
        ->required();
    command.add_flag("--brief", brief_,
                     "print a table for scripts instead: region, differing, total, "
                     "tab-separated, a heading first");
    AddFileOption(command, "--diff-picture", &picture_,
                  "for BMP Tables: write a picture of where they differ (PNG when its name "
                  "ends in .png, else BMP): black where equal, each colour's difference "
                  "elsewhere, at least 96 so that it shows");
    at_.Define(command, "A or B");
    command.footer(std::string("Examples:\n  kestrum-cli compare device.bin tables.bin\n") +
                   "  kestrum-cli compare firmware.hex logo.tbl --at 0x08040000\n" +
                   "  kestrum-cli compare --brief logo.hex logo.tbl\n" +
                   "  kestrum-cli compare logo.tbl logo-new.tbl --diff-picture where.png\n" +
                   ExitStatusHelp("compare"));
  }
  std::string UsageError() const override { return at_.UsageError(); }
  int Run(CommandContext& context) override;

 private:
  // On true, decoded holds exactly 4096 or 245760 bytes. On false the message has already been
  // reported, so the caller only has to return its status.
  bool Read(CommandContext& context, const std::string& path, const std::vector<std::size_t>& sizes,
            std::optional<std::size_t> prefer, Input* input, formats::Decoded* decoded);

  std::string a_;
  std::string b_;
  bool brief_ = false;
  // Unset means no picture; otherwise the path, whose ending also picks PNG or BMP.
  std::optional<std::string> picture_;
  // One place for both files: Read puts the same --at into the request for A and for B.
  TableAtOption at_;
};

// From a firmware image with room for tables of both lengths, B's is
// taken as long as A (prefer).
bool CompareCommand::Read(CommandContext& context, const std::string& path,
                          const std::vector<std::size_t>& sizes, std::optional<std::size_t> prefer,
                          Input* input, formats::Decoded* decoded) {
  std::string error;
  formats::TableRequest request = RequestFor(sizes, at_.at());
  request.prefer = prefer;
  switch (ReadTableFile(context.files, path, request, input, decoded, &error)) {
    case TableInput::kRead:
      // A successful read does not settle the length, so it is checked here; KindOf and the
      // comparison rely on it.
      if (decoded->bytes.size() == kTableImageSize || decoded->bytes.size() == kPlanarImageSize)
        return true;
      context.reporter.Error(HoldsText(input->name, *decoded) +
                             "; a table file is 4096 bytes and a BMP Table file 245760 bytes.");
      return false;
    case TableInput::kFailed:
      context.reporter.Error(error);
      return false;
    case TableInput::kMalformed:
      context.reporter.Located(error);
      return false;
    case TableInput::kNotATable:
      break;
  }
  // Reached only from kNotATable, where the message is built from the input's length and not from
  // decoded.
  context.reporter.Error(LengthOf(*input, kPlanarImageSize) +
                         "; a table file is 4096 bytes and a BMP Table file 245760 bytes, or "
                         "such a file as " +
                         TextFormatsNamed() + ".");
  return false;
}

int CompareCommand::Run(CommandContext& context) {
  Input inputA;
  Input inputB;
  formats::Decoded a;
  formats::Decoded b;
  // Tested before either read, since the first would use up the stream and leave nothing for the
  // second.
  if (a_ == kStdStreamArg && b_ == kStdStreamArg) {
    return Trouble(context, "standard input can be read only once: give - for one input at most.");
  }
  const std::vector<std::size_t> sizes = {kTableImageSize, kPlanarImageSize};
  // The left side runs first and fills a, whose length the right side then uses. If A fails, B is
  // not read and only A's message appears.
  if (!Read(context, a_, sizes, std::nullopt, &inputA, &a) ||
      !Read(context, b_, sizes, a.bytes.size(), &inputB, &b))
    return kCompareTrouble;
  // The preference given for B does not force its length: a 4096-byte A and a 245760-byte B both
  // pass Read and are stopped here.
  if (a.bytes.size() != b.bytes.size()) {
    return Trouble(context, inputA.name + " is " + KindOf(a.bytes.size()) + ", " + inputB.name +
                                " " + KindOf(b.bytes.size()) +
                                ": tables of different kinds cannot be compared.");
  }
  // The lengths are equal by now, so looking at A covers B as well.
  if (picture_ && a.bytes.size() != kPlanarImageSize) {
    return Trouble(context, "--diff-picture is for BMP Table files; these are table files.");
  }
  const Comparison comparison = CompareTableFiles(a.bytes, b.bytes);
  if (picture_) {
    // With nothrow, a failed allocation gives a null pointer and so a message and a status instead
    // of an exception.
    std::unique_ptr<PlanarImage> planes(new (std::nothrow) PlanarImage);
    if (!planes) return Trouble(context, "Out of memory.");
    DifferencePicture(a.bytes, b.bytes, *planes);
    const Bytes file = PreviewFile(*planes, *picture_);
    if (file.empty()) return Trouble(context, "Out of memory.");
    // Equal tables get their picture too. A failed write returns before the report is printed.
    if (const FileResult written =
            context.files.WriteWholeFile(*picture_, file.data(), file.size());
        !written)
      return Trouble(context, written.Text());
  }
  // The brief table goes out alone, without the A and B lines, so that a script finds the heading
  // on the first line.
  const std::string text = brief_
                               ? comparison.brief
                               : "A: " + PrintableText(inputA.name) + " (" + FormatDescription(a) +
                                     ")\nB: " + PrintableText(inputB.name) + " (" +
                                     FormatDescription(b) + ")\n" + comparison.report;
  // Failed output outranks the result: even equal tables then give kCompareTrouble.
  if (!PrintText(text, context.files, context.reporter)) return kCompareTrouble;
  return comparison.equal ? kCompareEqual : kCompareDiffer;
}

}  // namespace

// Declared by hand in cli/command_table.cpp, not in a header, so a change of name or signature has
// to be made in both places.
std::unique_ptr<Command> MakeCompareCommand() {
  return std::make_unique<CompareCommand>();
}

}  // namespace kestrum::cli
