// kestrum-cli preview BMPTABLE OUT: a BMP Table file back into a picture to
// look at, PNG or BMP by OUT's name.
#include <algorithm>
#include <memory>
#include <new>

#include "bitmap/planar_image.h"
#include "cli/bmp_preview.h"
#include "cli/command.h"
#include "cli/input_length.h"
#include "cli/outputs.h"
#include "cli/same_file.h"
#include "io/file_system.h"

namespace kestrum::cli {

namespace {

// Turns a raw BMP Table back into a viewable picture. Run takes exactly 245760 bytes, copies them
// into a PlanarImage, has PreviewFile encode it and only then writes OUT, so any earlier refusal
// leaves OUT as it was. Unlike info and compare it does not go through ReadTableFile, so text
// formats are not decoded here.
class PreviewCommand : public Command {
 public:
  void Define(CLI::App& command) override {
    command
        .add_option("BMPTABLE", table_, "the 245760-byte BMP Table file; - reads standard input")
        ->required();
    outputs_.DefineOut(command,
                       "the picture to write: a PNG when its name ends in .png, else a 24-bit "
                       "bitmap");
    command.footer(std::string("Examples:\n  kestrum-cli preview logo.tbl logo-check.bmp\n") +
                   "  kestrum-cli preview logo.tbl logo-check.png\n" + ExitStatusHelp("preview"));
  }
  // Both PNG and BMP are binary, so OUT is given whatever its name.
  std::string BinaryOut() const override { return outputs_.out(); }
  int Run(CommandContext& context) override;

 private:
  std::string table_;
  Outputs outputs_;
};

int PreviewCommand::Run(CommandContext& context) {
  FileSystem& files = context.files;
  CliReporter& reporter = context.reporter;
  // The name also decides the encoding: "-" does not end in .png, so standard output gets a BMP.
  const std::string out = outputs_.out();
  std::string error;
  // Comes before the read, so a table named as its own OUT is refused without being touched.
  if (IsOut(files, table_, "BMPTABLE", out, &error)) return reporter.Error(error);
  Input table;
  if (const FileResult read = files.ReadInput(table_, kPlanarImageSize, &table); !read)
    return reporter.Error(read.Text());
  // Both tests are needed: the read stops at the limit, so a file of 245761 bytes would still show
  // 245760 in bytes, and only longer gives it away.
  if (table.longer || table.bytes.size() != kPlanarImageSize)
    return reporter.Error(LengthOf(table, kPlanarImageSize) +
                          "; a BMP Table file is 245760 bytes.");
  std::unique_ptr<PlanarImage> planes(new (std::nothrow) PlanarImage);
  if (!planes) return reporter.Error("Out of memory.");
  // std::copy checks no bounds; the length test above is what makes the bytes fill the image
  // exactly.
  std::copy(table.bytes.begin(), table.bytes.end(), planes->begin());
  const Bytes bitmap = PreviewFile(*planes, out);  // PNG or BMP by the name
  // An empty result is how PreviewFile's failure shows, and it must not reach the write, which
  // would leave an empty OUT.
  if (bitmap.empty()) return reporter.Error("Out of memory.");
  if (const FileResult written = files.WriteWholeFile(out, bitmap.data(), bitmap.size()); !written)
    return reporter.Error(written.Text());
  return kExitSuccess;
}

}  // namespace

std::unique_ptr<Command> MakePreviewCommand() {
  return std::make_unique<PreviewCommand>();
}

}  // namespace kestrum::cli
