// The decoders of the Windows build: our own bitmap reader. PNG, JPEG and
// GIF are to come from the system's imaging component; until then this
// build refuses them, saying so. TGA is not read.
#include "picture/decoders.h"

namespace kestrum {

Decoder PlatformDecoder(PictureFormat format) {
  switch (format) {
    case PictureFormat::kBitmap:
      return DecodeBitmap;
    default:
      return nullptr;
  }
}

std::string UnreadFormatText(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
    case PictureFormat::kJpeg:
    case PictureFormat::kGif:
      return "this build of kestrum-cli reads only BMP pictures; convert it to BMP first";
    case PictureFormat::kTga:
      return "TGA pictures are not read; convert it to PNG or BMP first";
    default:
      return "not a PNG, JPEG, GIF or BMP picture";
  }
}

}  // namespace kestrum
