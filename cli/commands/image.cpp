// kestrum-cli image [--fit HOW] [--background RRGGBB] PICTURE OUT: a picture
// of a common format into a BMP Table file. The picture is read, decoded,
// composited and fitted before OUT is opened, so every refusal leaves OUT as
// it was.
#include <memory>
#include <new>

#include "bitmap/planar_image.h"
#include "cli/command.h"
#include "cli/commands/bmp_table_command.h"
#include "cli/input_length.h"
#include "cli/same_file.h"
#include "io/file_system.h"
#include "picture/decoders.h"
#include "picture/fit.h"
#include "picture/planes.h"

namespace kestrum::cli {

namespace {

// The largest picture file read: as much as the largest picture decodes to.
constexpr std::size_t kMaxPictureFileBytes = PictureLimits{}.maxDecodedBytes;

// Gives 0 to 15 for a digit in either case, so 'c' and 'C' are both 12, and -1 for any other
// character, which the caller must test before doing arithmetic with it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "RRGGBB" in hexadecimal, as on the command line.
bool ParseBackground(const std::string& text, Rgb* colour) {
  // The exact length keeps the indices 0 to 5 below in range and refuses a leading "#". colour is
  // set only after all three pairs have parsed, so a refusal leaves it alone. For "FF8000" the
  // second pair gives 8 * 16 + 0 = 128, and the colour is 255, 128, 0.
  if (text.size() != 6) return false;
  std::uint8_t bytes[3];
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  *colour = Rgb{bytes[0], bytes[1], bytes[2]};
  return true;
}

// Used only when no --fit was given, so the text can offer all three ways as the remedy.
std::string WrongSizeText(const std::string& name, const Picture& picture) {
  return name + ": the picture is " + std::to_string(picture.width) + " x " +
         std::to_string(picture.height) +
         " pixels, not 320 x 256; say how to bring it to 320 x 256 with --fit stretch (scale "
         "it, aspect ratio given up), --fit contain (scale it to fit inside, the rest filled "
         "with --background) or --fit cover (scale it to fill, the edges cropped).";
}

// Adds the picture options to the shared run. The option fields are filled while the command line
// is parsed and only read afterwards: Convert is const and may run once for each of many inputs,
// so nothing from one picture carries over to the next.
class ImageCommand : public BmpTableCommand {
 public:
  void Define(CLI::App& command) override;

 private:
  int Convert(const std::string& in, const std::string& out, FileSystem& files,
              CliReporter& reporter) const override;
  PictureFit fit_ = PictureFit::kNone;  // kNone: the picture must be 320 x 256
  Rgb background_{0, 0, 0};             // behind transparent parts and around contain
  bool keepOrientation_ = false;        // the pixels as stored, the EXIF orientation ignored
};

void ImageCommand::Define(CLI::App& command) {
  outputs_.DefineInputs(
      command, "PICTURE",
      "the picture to convert (" + ReadPictureFormatNames() + ", told by its content)",
      "the BMP Table file to write");
  command
      .add_option_function<std::string>(
          "--fit",
          [this](const std::string& text) {
            if (!ParsePictureFit(text, &fit_))
              RefuseValue("--fit", "'" + text + "' is not stretch, contain or cover");
          },
          "how a picture of another size than 320 x 256 is brought to it: stretch "
          "(scaled, aspect ratio given up), contain (scaled to fit inside, centred, the "
          "rest filled with the background) or cover (scaled to fill, centred, the edges "
          "cropped); without it such a picture is refused")
      ->type_name("stretch|contain|cover");
  command
      .add_option_function<std::string>(
          "--background",
          [this](const std::string& text) {
            if (!ParseBackground(text, &background_))
              RefuseValue("--background", "'" + text + "' is not a colour RRGGBB");
          },
          "the colour behind transparent parts and around a contained picture, in "
          "hexadecimal (default 000000, black)")
      ->type_name("RRGGBB");
  command.add_flag("--keep-orientation", keepOrientation_,
                   "keep the pixels as stored: without it a photo's EXIF orientation is applied "
                   "first, as viewers show it");
  format_.Define(command);
  command.footer(std::string("Examples:\n  kestrum-cli image logo.png logo.tbl\n") +
                 "  kestrum-cli image --fit contain --background FFFFFF photo.jpg photo.tbl\n" +
                 "  kestrum-cli image --fit cover --out-dir tables/ pictures/*.png\n" +
                 "  kestrum-cli image --format c --out-dir include/ pictures/*.png\n" +
                 ExitStatusHelp("image"));
}

int ImageCommand::Convert(const std::string& in, const std::string& out, FileSystem& files,
                          CliReporter& reporter) const {
  std::string error;
  if (IsOut(files, in, "PICTURE", out, &error)) return reporter.Error(error);
  // A picture file holds at most what it decodes to, and more is refused before decoding anyway.
  Input file;
  if (const FileResult read = files.ReadInput(in, kMaxPictureFileBytes, &file); !read)
    return reporter.Error(read.Text());
  if (file.longer)
    return reporter.Error(LengthOf(file, kMaxPictureFileBytes) +
                          "; a picture file may take at most " +
                          std::to_string(kMaxPictureFileBytes >> 20) + " MiB.");

  const std::string& name = file.name;
  DecodeRequest request;
  request.orient = !keepOrientation_;
  // Under a fit the picture is decoded straight into the frame, row by row.
  Decoded decoded =
      fit_ == PictureFit::kNone
          ? DecodePicture(file.bytes.data(), file.bytes.size(), background_, request)
          : DecodeFitted(file.bytes.data(), file.bytes.size(), fit_, background_, request);
  if (decoded.error == PictureError::kOutOfMemory) return reporter.Error("Out of memory.");
  if (decoded.error != PictureError::kNone)
    return reporter.Error(name + ": " + decoded.detail + ".");
  const Picture& picture = decoded.picture;
  if (picture.width != kBmpWidth || picture.height != kBmpHeight)
    return reporter.Error(WrongSizeText(name, picture));

  std::unique_ptr<PlanarImage> planes(new (std::nothrow) PlanarImage);
  if (!planes) return reporter.Error("Out of memory.");
  PictureToPlanes(picture, *planes);
  if (const FileResult written = Write(files, out, *planes); !written)
    return reporter.Error(written.Text());
  return kExitSuccess;
}

}  // namespace

std::unique_ptr<Command> MakeImageCommand() {
  return std::make_unique<ImageCommand>();
}

}  // namespace kestrum::cli
