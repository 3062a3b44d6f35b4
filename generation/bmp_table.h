// Conversion of a 320 x 256 bitmap file into the planar BMP Table image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "generation/table_layout.h"

namespace kestrum {

enum class BmpOutcome {
  kConverted,  // all 245,760 bytes of pixel data were there
  kNotOpened,  // the file could not be opened; the image is all background
  kRefused,    // the header check refused the file; the image is all background
  kEndOfFile,  // the pixel data ended early; the notice was given
};

enum class BmpRefusal { kNone, kTooShort, kWidth, kHeight, kTopDown, kCompression };

struct BmpConversion {
  BmpOutcome outcome = BmpOutcome::kConverted;
  BmpRefusal refusal = BmpRefusal::kNone;
  int openErrno = 0;            // errno of a failed open
  std::size_t headerBytes = 0;  // how many of the 54 header bytes the file held
};

// Header fields, read little-endian from the raw headers.
inline std::uint32_t BmpOffBits(const BmpFileHeader& h) {
  return LoadLE32(&h[kBfOffBits]);
}
inline std::int32_t BmpWidth(const BmpInfoHeader& h) {
  return static_cast<std::int32_t>(LoadLE32(&h[kBiWidth]));
}
inline std::int32_t BmpHeight(const BmpInfoHeader& h) {
  return static_cast<std::int32_t>(LoadLE32(&h[kBiHeight]));
}
inline std::uint32_t BmpCompression(const BmpInfoHeader& h) {
  return LoadLE32(&h[kBiCompression]);
}

// The header check: what makes a bitmap unusable, or kNone.
BmpRefusal CheckBmpHeaders(std::size_t headerBytes, const BmpInfoHeader& info);

// Fills the planar image with the background, then converts the bitmap at
// path into it. The headers receive the file's first 54 bytes (zero where the
// file is shorter). endOfFileNotice runs when the pixel data end early, before
// the file is closed.
BmpConversion ConvertBitmap(const std::string& path, PlanarImage& planes, BmpFileHeader& fileHeader,
                            BmpInfoHeader& infoHeader,
                            const std::function<void()>& endOfFileNotice);

// A text for the user that names the file (absolute path) and what the header
// check found wrong.
std::string BmpRefusalText(BmpRefusal refusal, std::size_t headerBytes, const BmpInfoHeader& info,
                           const std::string& path);

}  // namespace kestrum
