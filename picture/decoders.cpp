// The one list of picture decoders, both builds': each record sits in its
// decoder's file; TGA, which has no decoder, is recognised here only to be
// refused with a text that says what to do.
#include "picture/decoders.h"

namespace kestrum {

namespace {

// A TGA file has no signature; its 18-byte header is recognised by its
// fields (colour-map type, image type, pixel depth).
bool LooksLikeTga(const std::uint8_t* data, std::size_t size) {
  if (size < 18) return false;
  const std::uint8_t mapType = data[1], type = data[2], depth = data[16];
  const bool knownType =
      type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  return mapType <= 1 && knownType && knownDepth;
}

}  // namespace

const PictureDecoder kTgaRecord = {PictureFormat::kTga, "TGA", "tga", LooksLikeTga, nullptr};

const std::vector<const PictureDecoder*>& PictureDecoders() {
  // TGA last: its header has no signature and is told by its fields alone.
  static const std::vector<const PictureDecoder*> list = {
      &kPngDecoder, &kJpegDecoder, &kGifDecoder, &kWebpDecoder, &kBitmapDecoder, &kTgaRecord};
  return list;
}

std::vector<const PictureDecoder*> ReadPictureFormats() {
  std::vector<const PictureDecoder*> read;
  for (const PictureDecoder* d : PictureDecoders())
    if (d->decode) read.push_back(d);
  return read;
}

std::string ReadPictureFormatNames(const char* lastJoin) {
  const std::vector<const PictureDecoder*> read = ReadPictureFormats();
  std::string names;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (i > 0) names += i + 1 == read.size() ? lastJoin : ", ";
    names += read[i]->name;
  }
  return names;
}

const PictureDecoder* RecognisePicture(const std::uint8_t* data, std::size_t size) {
  for (const PictureDecoder* d : PictureDecoders())
    if (d->recognise(data, size)) return d;
  return nullptr;
}

}  // namespace kestrum
