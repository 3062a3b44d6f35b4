// kestrum-cli bmp [--strict] BITMAP OUT: a bitmap converted as the dialog
// converts it, refused as the dialog refuses it, with warnings for what it
// lets through. Everything is read and decided before OUT is opened.
#include <memory>
#include <new>

#include "bitmap/bitmap_header.h"
#include "bitmap/bmp_reader.h"
#include "bitmap/bmp_refusal.h"
#include "bitmap/bmp_warnings.h"
#include "bitmap/planar_image.h"
#include "cli/command.h"
#include "cli/commands/bmp_table_command.h"
#include "cli/input_length.h"
#include "cli/same_file.h"
#include "io/file_system.h"

namespace kestrum::cli {

namespace {

class BmpCommand : public BmpTableCommand {
 public:
  void Define(CLI::App& command) override {
    outputs_.DefineInputs(command, "BITMAP", "the bitmap to convert",
                          "the BMP Table file to write");
    command.add_flag("--strict", strict_, "treat every warning as an error: nothing is written");
    format_.Define(command);
    command.footer(std::string("Examples:\n  kestrum-cli bmp logo.bmp logo.tbl\n") +
                   "  kestrum-cli bmp --strict logo.bmp - > logo.tbl\n" +
                   "  kestrum-cli bmp --out-dir tables/ a.bmp b.bmp\n" +
                   "  kestrum-cli bmp logo.bmp logo.srec --format srec --address 0x20000\n" +
                   ExitStatusHelp("bmp"));
  }

 private:
  int Convert(const std::string& in, const std::string& out, FileSystem& files,
              CliReporter& reporter) const override;
  bool strict_ = false;  // every warning is an error
};

int BmpCommand::Convert(const std::string& in, const std::string& out, FileSystem& files,
                        CliReporter& reporter) const {
  std::string sameFile;
  if (IsOut(files, in, "BITMAP", out, &sameFile)) return reporter.Error(sameFile);
  // One open and one bounded read: everything the messages need comes from it.
  const bool fromStdin = in == kStdStreamArg;
  std::unique_ptr<PlanarImage> planes(new (std::nothrow) PlanarImage);
  if (!planes) return reporter.Error("Out of memory.");
  BmpFileHeader fileHeader{};
  BmpInfoHeader infoHeader{};
  BmpConversion conversion;
  // The conversion's notice that the data ended is a warning here, said
  // where the others are, and not at all when --strict refuses the bitmap.
  bool endOfFile = false;
  const auto notice = [&endOfFile] { endOfFile = true; };
  try {
    conversion = fromStdin ? ConvertBitmapStream(*files.StandardInput(), *planes, fileHeader,
                                                 infoHeader, notice)
                           : ConvertBitmap(files, in, *planes, fileHeader, infoHeader, notice);
  } catch (const std::bad_alloc&) {
    return reporter.Error("Out of memory.");
  }

  // Refused as the dialog refuses a bitmap for a BMP Table, with its texts.
  const std::string name = fromStdin ? kStdinName : files.AbsolutePath(in);
  BmpRejection why;
  if (!AcceptConversion(conversion, infoHeader, name, &why)) {
    if (endOfFile) reporter.Warning("End of file");
    return reporter.Error(why.text);
  }

  ConvertedBitmap bitmap;
  bitmap.name = name;
  bitmap.fileHeader = fileHeader;
  bitmap.infoHeader = infoHeader;
  bitmap.endedEarly = conversion.outcome == BmpOutcome::kEndOfFile;
  bitmap.pixelBytes = conversion.pixelBytes;
  const std::vector<std::string> warnings = BitmapWarnings(bitmap);
  if (endOfFile && !strict_) reporter.Warning("End of file");
  for (const std::string& text : warnings) {
    if (strict_)
      reporter.Error(text);
    else
      reporter.Warning(text);
  }
  if (strict_ && !warnings.empty())
    return reporter.Error("--strict makes these warnings errors; nothing was written.");

  if (const FileResult written = Write(files, out, *planes); !written)
    return reporter.Error(written.Text());
  return warnings.empty() ? kExitSuccess : kExitWarning;
}

}  // namespace

std::unique_ptr<Command> MakeBmpCommand() {
  return std::make_unique<BmpCommand>();
}

}  // namespace kestrum::cli
