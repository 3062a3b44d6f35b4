// The decoding every format shares: which format a file is, the limits'
// texts, and what follows the decoder (orientation, alpha over the
// background), each done once here rather than in each decoder.
#include "picture/decode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "base/little_endian.h"
#include "bitmap/bitmap_header.h"
#include "picture/orientation.h"

namespace kestrum {

namespace {

std::string Size(long long width, long long height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::string Mebibytes(unsigned long long bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* start, std::size_t n) {
  return size >= n && std::memcmp(data, start, n) == 0;
}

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

bool ReducedSizeServes(const DecodeRequest& request, int width, int height, int orientation) {
  if (request.minWidth <= 0 && request.minHeight <= 0) return false;  // the full size asked for
  if (request.orient && SwapsSides(orientation)) std::swap(width, height);
  const bool wide = width >= request.minWidth, high = height >= request.minHeight;
  return request.eitherSide ? wide || high : wide && high;
}

PictureFormat SniffPictureFormat(const std::uint8_t* data, std::size_t size) {
  if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return PictureFormat::kPng;
  if (StartsWith(data, size, "\xFF\xD8", 2)) return PictureFormat::kJpeg;
  if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
    return PictureFormat::kGif;
  if (size >= 2 && LoadLE16(data) == kBmpSignature) return PictureFormat::kBitmap;
  if (LooksLikeTga(data, size)) return PictureFormat::kTga;
  return PictureFormat::kUnknown;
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

std::uint8_t Composite(std::uint8_t c, std::uint8_t alpha, std::uint8_t background) {
  const unsigned mixed = unsigned{c} * alpha + unsigned{background} * (255u - alpha);
  return static_cast<std::uint8_t>((mixed + 127u) / 255u);  // rounded to nearest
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
  const PictureFormat format = SniffPictureFormat(data, size);
  const Decoder decoder = PlatformDecoder(format);
  if (!decoder) return Refusal(PictureError::kUnknownFormat, UnreadFormatText(format));
  try {
    return decoder(data, size, request);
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
