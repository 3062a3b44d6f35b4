// The picture decoders, one record each, the same on every platform. Each
// decoder's file (decode_png.cpp, ...) holds its record: how its format is
// recognised by the first bytes, and the decoder, which takes the whole
// file, judges the limits from its header before decoding, and refuses any
// picture whose pixels it could not all read as stored. decoders.cpp holds
// the list, in the order the recognisers are asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/decode.h"

namespace kestrum {

using Recogniser = bool (*)(const std::uint8_t* data, std::size_t size);

struct PictureDecoder {
  PictureFormat format;
  // As help texts and messages name it ("PNG").
  const char* name;
  // The usual file-name extensions, lower case, space-separated ("jpg jpeg").
  // Only for texts: a picture is always recognised by its content.
  const char* extensions;
  Recogniser recognise;
  // Null for a format that is recognised only to say that it is not read.
  Decoder decode;
};

// Our own reader of every kind of bitmap (decode_bitmap.cpp); libpng,
// libjpeg-turbo, giflib and libwebp (decode_png.cpp, decode_jpeg.cpp,
// decode_gif.cpp, decode_webp.cpp); TGA, recognised and refused (decode.cpp).
extern const PictureDecoder kBitmapDecoder;
extern const PictureDecoder kPngDecoder;
extern const PictureDecoder kJpegDecoder;
extern const PictureDecoder kGifDecoder;
extern const PictureDecoder kWebpDecoder;
extern const PictureDecoder kTgaRecord;

// Every record, in the order they are asked to recognise a file.
const std::vector<const PictureDecoder*>& PictureDecoders();

// The records whose pictures are read (a decoder, not only a recogniser), in
// the order the help texts name them.
std::vector<const PictureDecoder*> ReadPictureFormats();

// "PNG, JPEG, GIF, WebP or BMP": the read formats' names, for texts.
std::string ReadPictureFormatNames(const char* lastJoin = " or ");

// The record whose recogniser takes the file; null when none does.
const PictureDecoder* RecognisePicture(const std::uint8_t* data, std::size_t size);

// The decoders themselves, for the tests of one format.
Decoded DecodeBitmap(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);
Decoded DecodePng(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);
Decoded DecodeJpeg(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);
Decoded DecodeGif(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);
Decoded DecodeWebp(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);

}  // namespace kestrum
