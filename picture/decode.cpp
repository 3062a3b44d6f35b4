// The decoding every format shares: which format a file is, the limits'
// texts, and what follows the decoder (orientation, alpha over the
// background), each done once here rather than in each decoder.
#include "picture/decode.h"

#include <algorithm>
#include <new>
#include <utility>

#include "picture/decoders.h"
#include "picture/orientation.h"

namespace kestrum {

namespace {

std::string Size(long long width, long long height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::string Mebibytes(unsigned long long bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

}  // namespace

bool ReducedSizeServes(const DecodeRequest& request, int width, int height, int orientation) {
  if (request.minWidth <= 0 && request.minHeight <= 0) return false;  // the full size asked for
  if (request.orient && SwapsSides(orientation)) std::swap(width, height);
  const bool wide = width >= request.minWidth, high = height >= request.minHeight;
  return request.eitherSide ? wide || high : wide && high;
}

PictureFormat SniffPictureFormat(const std::uint8_t* data, std::size_t size) {
  const PictureDecoder* record = RecognisePicture(data, size);
  return record ? record->format : PictureFormat::kUnknown;
}

std::string CheckPictureSize(long long width, long long height, int bytesPerPixel,
                             const PictureLimits& limits) {
  if (width <= 0 || height <= 0) return "the picture claims a size of " + Size(width, height);
  if (width > limits.maxSide || height > limits.maxSide)
    return "the picture is " + Size(width, height) + " pixels; at most " +
           Size(limits.maxSide, limits.maxSide) + " are accepted";
  const unsigned long long decoded = static_cast<unsigned long long>(width) *
                                     static_cast<unsigned long long>(height) *
                                     static_cast<unsigned long long>(bytesPerPixel);
  if (decoded > limits.maxDecodedBytes)
    return "the picture (" + Size(width, height) + " pixels) would take " + Mebibytes(decoded) +
           " decoded; at most " + Mebibytes(limits.maxDecodedBytes) + " are accepted";
  return {};
}

Decoded Refusal(PictureError error, std::string detail) {
  Decoded result;
  result.error = error;
  result.detail = std::move(detail);
  return result;
}

void CompositeInPlace(Picture& picture, Rgb background) {
  if (picture.channels != 4) return;
  const std::uint8_t bg[3] = {background.red, background.green, background.blue};
  const std::size_t pixels =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  std::uint8_t* p = picture.pixels.data();
  // Each pixel's three bytes land at or before its four: front to back is safe.
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* from = p + 4 * i;
    std::uint8_t* to = p + 3 * i;
    const std::uint8_t alpha = from[3];
    if (alpha == 255) {
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
    } else {
      const std::uint8_t c0 = from[0], c1 = from[1], c2 = from[2];
      to[0] = Composite(c0, alpha, bg[0]);
      to[1] = Composite(c1, alpha, bg[1]);
      to[2] = Composite(c2, alpha, bg[2]);
    }
  }
  picture.pixels.resize(pixels * 3);
  picture.channels = 3;
}

Decoded DecodeStored(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  const PictureDecoder* record = RecognisePicture(data, size);
  if (!record)
    return Refusal(PictureError::kUnknownFormat, "not a " + ReadPictureFormatNames() + " picture");
  if (!record->decode)
    return Refusal(
        PictureError::kUnknownFormat,
        std::string(record->name) + " pictures are not read; convert it to PNG or BMP first");
  try {
    return record->decode(data, size, request);
  } catch (const std::bad_alloc&) {
    return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  }
}

Decoded DecodePicture(const std::uint8_t* data, std::size_t size, Rgb background,
                      const DecodeRequest& request) {
  DecodeRequest whole = request;
  whole.rows = nullptr;
  Decoded decoded = DecodeStored(data, size, whole);
  if (decoded.error != PictureError::kNone) return decoded;
  try {
    Picture& picture = decoded.picture;
    CompositeInPlace(picture, background);
    if (request.orient) {
      Orient(picture);
    } else {
      picture.orientation = 1;
    }
  } catch (const std::bad_alloc&) {
    return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  }
  return decoded;
}

}  // namespace kestrum
