// Why a bitmap gives no BMP Table, in the words the user is shown, and the
// decision whether a conversion's image may be written, which the dialog and
// the command line share.
#pragma once

#include <cstddef>
#include <string>

#include "bitmap/bitmap_header.h"
#include "bitmap/bmp_conversion.h"

namespace kestrum {

// A text for the user that names the file (absolute path) and what the header
// check found wrong.
std::string BmpRefusalText(BmpRefusal refusal, std::size_t headerBytes, const BmpInfoHeader& info,
                           const std::string& path);

// Why a conversion's image must not be written: the bitmap could not be
// opened or read, or the header check refused it.
struct BmpRejection {
  bool unreadable = false;  // opened or read in vain, rather than refused
  std::string text;         // names the bitmap as the caller named it
};

// Whether the conversion of a bitmap gives an image to write. When it does
// not, *why says so; name is the bitmap as the text is to name it.
bool AcceptConversion(const BmpConversion& conversion, const BmpInfoHeader& info,
                      const std::string& name, BmpRejection* why);

}  // namespace kestrum
