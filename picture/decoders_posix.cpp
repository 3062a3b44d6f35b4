// The decoders of the Linux build: libpng, libjpeg-turbo, giflib, and our
// own bitmap reader. TGA is not read.
#include "picture/decoders.h"

namespace kestrum {

const PlatformDecoders kPlatformDecoders = {DecodePng, DecodeJpeg, DecodeGif, DecodeBitmap};

}  // namespace kestrum
