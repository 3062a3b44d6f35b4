// The picture is read, decoded, composited and fitted before OUT is opened,
// so every refusal leaves OUT as it was.
#include "cli/image_command.h"

#include <memory>
#include <new>

#include "bitmap/planar_image.h"
#include "cli/commands.h"
#include "cli/input_length.h"
#include "picture/planes.h"

namespace kestrum::cli {

namespace {

// The largest picture file read: as much as the largest picture decodes to.
constexpr std::size_t kMaxPictureFileBytes = PictureLimits{}.maxDecodedBytes;

// Callers pass the text without the "error: " prefix, which is added here. The fixed status lets
// them report and leave in one return statement.
int Fail(Reporter& reporter, MessageKind kind, const std::string& text) {
  reporter.Report(kind, "error: " + text);
  return kExitError;
}

// Accepts either case, so 'b' and 'B' both give 11. Any other character gives -1, which can't be a
// digit's value, and ParseBackground tests for it by sign.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string WrongSizeText(const std::string& name, const Picture& picture) {
  return name + ": the picture is " + std::to_string(picture.width) + " x " +
         std::to_string(picture.height) +
         " pixels, not 320 x 256; say how to bring it to 320 x 256 with --fit stretch (scale "
         "it, aspect ratio given up), --fit contain (scale it to fit inside, the rest filled "
         "with --background) or --fit cover (scale it to fill, the edges cropped).";
}

}  // namespace

// Takes exactly six digits with no leading "#": "FF8000" gives 255, 128, 0. *colour is assigned
// only after all three pairs have parsed, so on false the caller's value is unchanged.
bool ParseBackground(const std::string& text, Rgb* colour) {
  if (text.size() != 6) return false;
  std::uint8_t bytes[3];
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // The largest pair, "FF", gives 15 * 16 + 15 = 255, so the cast never loses bits.
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  *colour = Rgb{bytes[0], bytes[1], bytes[2]};
  return true;
}

int RunImage(const std::string& in, const std::string& out, const ImageOptions& options,
             FileSystem& files, Reporter& reporter) {
  Rgb background;
  PictureFit fit = PictureFit::kNone;
  // The parser has checked both already; a caller that did not gets a refusal.
  if (!ParseBackground(options.background, &background) ||
      (!options.fit.empty() && !ParsePictureFit(options.fit, &fit)))
    return Fail(reporter, MessageKind::kNotice, "--fit or --background has no valid value.");

  std::string error;
  if (IsOut(files, in, "PICTURE", out, &error)) return Fail(reporter, MessageKind::kNotice, error);
  // A picture file holds at most what it decodes to, and more is refused before decoding anyway.
  Input file;
  if (const FileResult read = files.ReadInput(in, kMaxPictureFileBytes, &file); !read)
    return Fail(reporter, MessageKind::kFileError, read.Text());
  // A longer input was read only in part, so it has to be refused before the decoder sees a
  // truncated picture. The shift by 20 turns bytes into whole MiB for the message.
  if (file.longer)
    return Fail(reporter, MessageKind::kNotice,
                LengthOf(file, kMaxPictureFileBytes) + "; a picture file may take at most " +
                    std::to_string(kMaxPictureFileBytes >> 20) + " MiB.");

  const std::string& name = file.name;
  DecodeRequest request;
  request.orient = !options.keepOrientation;
  // The background is needed twice: here for transparent parts, and again in FitPicture for the
  // area that contain leaves around the picture.
  Decoded decoded =
      DecodePicture(file.bytes.data(), file.bytes.size(), background, RequestForFit(fit, request));
  // Tested apart from the other decode errors because it has its own message kind and a fixed
  // text, without the file name or the decoder's detail.
  if (decoded.error == PictureError::kOutOfMemory)
    return Fail(reporter, MessageKind::kOutOfMemory, "Out of memory.");
  if (decoded.error != PictureError::kNone)
    return Fail(reporter, MessageKind::kNotice, name + ": " + decoded.detail + ".");
  Picture& picture = decoded.picture;
  // A picture that already has the table's size needs no --fit. Without one, 640 x 512 is refused
  // even though its aspect ratio is the same.
  const bool exact = picture.width == kBmpWidth && picture.height == kBmpHeight;
  if (!exact && fit == PictureFit::kNone)
    return Fail(reporter, MessageKind::kNotice, WrongSizeText(name, picture));

  Picture fitted;
  // With nothrow a failed allocation gives null instead of an exception, so the test below can
  // report it the same way as a failure in FitPicture.
  std::unique_ptr<PlanarImage> planes(new (std::nothrow) PlanarImage);
  if (!planes || !FitPicture(picture, fit, background, &fitted))
    return Fail(reporter, MessageKind::kOutOfMemory, "Out of memory.");
  PictureToPlanes(fitted, *planes);
  if (const FileResult written = files.WriteWholeFile(out, planes->data(), planes->size());
      !written)
    return Fail(reporter, MessageKind::kFileError, written.Text());
  return kExitSuccess;
}

}  // namespace kestrum::cli
