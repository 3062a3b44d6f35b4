// The decoders of the Windows build: the system's imaging component (WIC)
// for PNG, JPEG and GIF, and our own bitmap reader. TGA is not read.
#include "picture/decoders.h"

namespace kestrum {

Decoder PlatformDecoder(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
      return DecodeWicPng;
    case PictureFormat::kJpeg:
      return DecodeWicJpeg;
    case PictureFormat::kGif:
      return DecodeWicGif;
    case PictureFormat::kBitmap:
      return DecodeBitmap;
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
