// The reader that feeds the conversion from a bitmap file or an open
// stream, with one open and a bounded read.
#pragma once

#include <functional>
#include <string>

#include "bitmap/bmp_conversion.h"
#include "io/file_system.h"

namespace kestrum {

// The same for the bitmap at path, read with one open and a bounded read:
// the headers, a seek to bfOffBits (or, where the file cannot seek, a skip by
// reading) and at most 245,760 pixel bytes. The notice runs before the file
// is closed.
BmpConversion ConvertBitmap(FileSystem& files, const std::string& path, PlanarImage& planes,
                            BmpFileHeader& fileHeader, BmpInfoHeader& infoHeader,
                            const std::function<void()>& endOfFileNotice);

// The same for an input that is already open (standard input), read from
// where it stands.
BmpConversion ConvertBitmapStream(InputFile& stream, PlanarImage& planes, BmpFileHeader& fileHeader,
                                  BmpInfoHeader& infoHeader,
                                  const std::function<void()>& endOfFileNotice);

}  // namespace kestrum
