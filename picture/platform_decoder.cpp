// The format-to-decoder walk both builds share, over the list of decoders
// the platform's build gives (decoders_posix.cpp, decoders_win.cpp).
#include "picture/decoders.h"

namespace kestrum {

Decoder PlatformDecoder(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
      return kPlatformDecoders.png;
    case PictureFormat::kJpeg:
      return kPlatformDecoders.jpeg;
    case PictureFormat::kGif:
      return kPlatformDecoders.gif;
    case PictureFormat::kBitmap:
      return kPlatformDecoders.bitmap;
    default:
      return nullptr;
  }
}

std::string UnreadFormatText(PictureFormat format) {
  if (format == PictureFormat::kTga)
    return "TGA pictures are not read; convert it to PNG or BMP first";
  return "not a PNG, JPEG, GIF or BMP picture";
}

}  // namespace kestrum
