// The decoding every format shares: which format a file is, the limits'
// texts, and what follows the decoder (orientation, alpha over the
// background), each done once here rather than in each decoder.
#include "picture/decode.h"

#include <algorithm>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "picture/decoders.h"
#include "picture/orientation.h"

namespace kestrum {

namespace {

std::string Size(long long width, long long height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Rounds up, so a size just past a limit never reads as equal to it: 268435457 bytes give 257 MiB,
// while exactly 268435456 give 256 MiB.
std::string Mebibytes(unsigned long long bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

}  // namespace

bool ReducedSizeServes(const DecodeRequest& request, int width, int height, int orientation) {
  if (request.minWidth <= 0 && request.minHeight <= 0) return false;  // the full size asked for
  // The minimum is measured on the picture as shown, so an orientation that swaps the sides swaps
  // these local copies first: 600 x 800 stored is tested as 800 x 600.
  if (request.orient && SwapsSides(orientation)) std::swap(width, height);
  // A minimum of 0 is met by every size, so without eitherSide a request of 800 x 0 binds the
  // width alone.
  const bool wide = width >= request.minWidth, high = height >= request.minHeight;
  return request.eitherSide ? wide || high : wide && high;
}

// A format counts as known here even when its record has no decoder, so a result other than
// kUnknown does not promise that DecodeStored can read the file.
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
  // The sides are bounded before they are multiplied: at the default limit of 16384 and eight
  // bytes a pixel the product is at most 2^31, far inside 64 bits. A size equal to the limit
  // passes, such as 8192 x 8192 at four bytes against 256 MiB.
  const unsigned long long decoded = static_cast<unsigned long long>(width) *
                                     static_cast<unsigned long long>(height) *
                                     static_cast<unsigned long long>(bytesPerPixel);
  if (decoded > limits.maxDecodedBytes)
    return "the picture (" + Size(width, height) + " pixels) would take " + Mebibytes(decoded) +
           " decoded; at most " + Mebibytes(limits.maxDecodedBytes) + " are accepted";
  return {};
}

// The picture keeps its defaults, 0 x 0 without pixels, so callers must look at error before using
// it.
Decoded Refusal(PictureError error, std::string detail) {
  Decoded result;
  result.error = error;
  result.detail = std::move(detail);
  return result;
}

void CompositeRow(const std::uint8_t* rgba, std::size_t n, Rgb background, std::uint8_t* rgb) {
  const std::uint8_t bg[3] = {background.red, background.green, background.blue};
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes: c * alpha + background * (255 -
  // alpha) is at most 255 * 255, and with t = that + 128, (t + (t >> 8)) >> 8
  // is Composite's (mixed + 127) / 255 for every such value. Each group's 12
  // bytes are written after its 16 are read, below the next group's.
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(128);
  const __m128i under = _mm_setr_epi16(bg[0], bg[1], bg[2], 0, bg[0], bg[1], bg[2], 0);
  const auto mix = [&](__m128i pixels) {
    // Copies each pixel's fourth lane, its alpha, over all four of its lanes. The alpha lane is
    // thereby multiplied by itself, which does no harm because that byte is dropped when the group
    // is written.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
    const __m128i t =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(pixels, alpha),
                                    _mm_mullo_epi16(under, _mm_sub_epi16(full, alpha))),
                      half);
    // The largest sum, 65025 + 128 + 254 = 65407, still fits an unsigned lane, but it exceeds
    // 32767, so the shifts must be logical ones. For colour 200, alpha 128 over 0: t = 25728, and
    // (25728 + 100) >> 8 = 100.
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  alignas(16) std::uint8_t mixed[16];
  for (; i + 4 <= n; i += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 4 * i));
    _mm_store_si128(reinterpret_cast<__m128i*>(mixed),
                    _mm_packus_epi16(mix(_mm_unpacklo_epi8(pixels, zero)),
                                     mix(_mm_unpackhi_epi8(pixels, zero))));
    std::uint8_t* to = rgb + 3 * i;
    for (int k = 0; k < 4; ++k) {
      to[3 * k] = mixed[4 * k];
      to[3 * k + 1] = mixed[4 * k + 1];
      to[3 * k + 2] = mixed[4 * k + 2];
    }
  }
#endif
  // Takes the last n % 4 pixels after the vector loop, or all of them without SSE2; both paths
  // must round alike.
  for (; i < n; ++i) {
    const std::uint8_t* from = rgba + 4 * i;
    std::uint8_t* to = rgb + 3 * i;
    const std::uint8_t alpha = from[3];
    // Opaque pixels need no arithmetic, since Composite would return the colour itself. In place,
    // to[k] never lies beyond from[k], so no unread byte is overwritten.
    if (alpha == 255) {
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
    } else {
      const std::uint8_t c0 = from[0], c1 = from[1], c2 = from[2];
      to[0] = Composite(c0, alpha, bg[0]);
      to[1] = Composite(c1, alpha, bg[1]);
      to[2] = Composite(c2, alpha, bg[2]);
    }
  }
}

void CompositeInPlace(Picture& picture, Rgb background) {
  if (picture.channels != 4) return;
  const std::size_t pixels =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  CompositeRow(picture.pixels.data(), pixels, background, picture.pixels.data());
  // Shrinks only after blending, as the source alpha is read from the same buffer. Size and
  // channels change together to keep pixels at width x height x channels bytes.
  picture.pixels.resize(pixels * 3);
  picture.channels = 3;
}

Decoded DecodeStored(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  const PictureDecoder* record = RecognisePicture(data, size);
  if (!record)
    return Refusal(PictureError::kUnknownFormat, "not a " + ReadPictureFormatNames() + " picture");
  // A record may exist only to recognise a format, so that the refusal can name it.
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
  // The steps below work on picture.pixels, which stays empty when a decoder hands its rows away.
  whole.rows = nullptr;
  Decoded decoded = DecodeStored(data, size, whole);
  if (decoded.error != PictureError::kNone) return decoded;
  // DecodeStored catches only its own allocation failures; this covers the steps after it, and the
  // decoded picture is then given up.
  try {
    Picture& picture = decoded.picture;
    // Blending before Orient leaves it three bytes a pixel to handle instead of four.
    CompositeInPlace(picture, background);
    if (request.orient) {
      Orient(picture);
    } else {
      // The file's orientation is dropped here, so a caller that turned orienting off cannot read
      // it from the result.
      picture.orientation = 1;
    }
  } catch (const std::bad_alloc&) {
    return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  }
  return decoded;
}

}  // namespace kestrum
