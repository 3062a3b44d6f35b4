// Conversion of a 320 x 256 bitmap, held in memory, into the planar BMP
// Table image, and the header check that decides whether it is converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "bitmap/bitmap_header.h"
#include "bitmap/planar_image.h"
#include "io/file_errors.h"
#include "io/file_system.h"

namespace kestrum {

enum class BmpOutcome {
  kConverted,  // all 245,760 bytes of pixel data were there
  kNotOpened,  // the file could not be opened; the image is all background
  kRefused,    // the header check refused the file; the image is all background
  kEndOfFile,  // the pixel data ended early; the notice was given
  kReadError,  // a read failed; the image is all background and must not be used
};

enum class BmpRefusal {
  kNone,
  kTooShort,
  kWidth,
  kHeight,
  kTopDown,
  kCompression,
  kCoreHeader,  // a 12-byte information header, whose fields lie elsewhere
};

struct BmpConversion {
  BmpOutcome outcome = BmpOutcome::kConverted;
  BmpRefusal refusal = BmpRefusal::kNone;
  FileErrorCause openError = FileErrorCause::kNone;  // the cause, for kNotOpened
  std::size_t headerBytes = 0;  // how many of the 54 header bytes the file held
  std::size_t pixelBytes = 0;   // pixel bytes found from bfOffBits on, at most 245,760
  FileErrorCause readError = FileErrorCause::kNone;  // the cause, for kReadError
};

// A bitmap as the conversion takes it: the file's first bytes, and the pixel
// data from bfOffBits on, each cut to what the conversion can use. The pixel
// data may lie at the start of the planar image that receives them.
struct BitmapBytes {
  const std::uint8_t* headers = nullptr;
  std::size_t headerBytes = 0;  // at most 54
  const std::uint8_t* pixels = nullptr;
  std::size_t pixelBytes = 0;                        // at most 245,760
  FileErrorCause readError = FileErrorCause::kNone;  // a read failed before these were complete
};

// The two parts of a whole bitmap file held in memory.
BitmapBytes BitmapBytesOfFile(const std::uint8_t* file, std::size_t size);

// The header check: what makes a bitmap unusable, or kNone.
BmpRefusal CheckBmpHeaders(std::size_t headerBytes, const BmpInfoHeader& info);

// Converts the bitmap's bytes into the planar image; every byte the
// conversion does not reach holds the background. The headers receive its first 54 bytes (zero
// where there are fewer). endOfFileNotice runs when the pixel data end early.
BmpConversion ConvertBitmapBytes(const BitmapBytes& bitmap, PlanarImage& planes,
                                 BmpFileHeader& fileHeader, BmpInfoHeader& infoHeader,
                                 const std::function<void()>& endOfFileNotice);

}  // namespace kestrum
