// kestrum-cli image: a picture of a common format into a BMP Table file.
#pragma once

#include <string>

#include "generation/reporter.h"
#include "io/file_system.h"
#include "picture/fit.h"

namespace kestrum::cli {

struct ImageOptions {
  std::string fit;                    // "stretch", "contain", "cover", or empty: none
  std::string background = "000000";  // RRGGBB, behind transparent parts and around contain
  bool keepOrientation = false;       // the pixels as stored, the EXIF orientation ignored
};

// "RRGGBB" in hexadecimal, as on the command line.
bool ParseBackground(const std::string& text, Rgb* colour);

// Converts the picture at in and writes the BMP Table file out ("-":
// standard output). Nothing is written unless the picture decodes and fits.
int RunImage(const std::string& in, const std::string& out, const ImageOptions& options,
             FileSystem& files, Reporter& reporter);

}  // namespace kestrum::cli
