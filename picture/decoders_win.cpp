// The decoders of the Windows build: the system's imaging component (WIC)
// for PNG, JPEG and GIF, and our own bitmap reader. TGA is not read.
#include "picture/decoders.h"

namespace kestrum {

const PlatformDecoders kPlatformDecoders = {DecodeWicPng, DecodeWicJpeg, DecodeWicGif,
                                            DecodeBitmap};

}  // namespace kestrum
