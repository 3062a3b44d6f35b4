// The image command's options, beside cli_app.cpp's other commands.
#include "cli/cli_app_image.h"

#include "picture/fit.h"

namespace kestrum::cli {

// Binds the image command's arguments and options to fields of the caller's ImageOptions. CLI11
// fills those fields during the parse, after this function has returned, so the pointed-to objects
// must outlive the parser. The checks run in the same parse, which turns a bad fit or colour into
// a usage error before any picture is opened.
void AddImageOptions(CLI::App* command, Inputs* inputs, ImageOptions* options,
                     const std::string& exitStatuses) {
  AddInputs(command, inputs, "PICTURE", "the picture to convert", "the BMP Table file to write");
  // IsMember compares case-sensitively, so "Contain" is refused. Its description is emptied
  // because CLI11 would otherwise add its own list of the values after the type name in the help.
  command
      ->add_option("--fit", options->fit,
                   "how a picture of another size than 320 x 256 is brought to it: stretch "
                   "(scaled, aspect ratio given up), contain (scaled to fit inside, centred, the "
                   "rest filled with the background) or cover (scaled to fill, centred, the edges "
                   "cropped); without it such a picture is refused")
      ->type_name("stretch|contain|cover")
      ->check(CLI::IsMember({"stretch", "contain", "cover"}).description(""));
  command
      ->add_option("--background", options->background,
                   "the colour behind transparent parts and around a contained picture, in "
                   "hexadecimal (default 000000, black)")
      ->type_name("RRGGBB")
      ->check(
          [](const std::string& text) {
            // The parsed colour is dropped; options->background keeps the text. CLI11 takes an
            // empty string from a check as success and other text as the error.
            Rgb colour;
            return ParseBackground(text, &colour) ? std::string()
                                                  : "'" + text + "' is not a colour RRGGBB";
          },
          "");
  command->add_flag("--keep-orientation", options->keepOrientation,
                    "keep the pixels as stored: without it a photo's EXIF orientation is applied "
                    "first, as viewers show it");
  command->footer(std::string("Examples:\n  kestrum-cli image logo.png logo.tbl\n") +
                  "  kestrum-cli image --fit contain --background FFFFFF photo.jpg photo.tbl\n" +
                  "  kestrum-cli image --fit cover --out-dir tables/ pictures/*.png\n" +
                  exitStatuses);
}

}  // namespace kestrum::cli
