// Decoding through stb_image, behind a size check made on the header alone:
// a file can claim any size, and the decoder would try to allocate it.
#include "generation/picture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "generation/bmp_rle.h"
#include "generation/jpeg_guard.h"

namespace kestrum {

namespace {

// Turns the bytes of a picture file into RGB pixels over a background colour, and moves 320 x 256
// pictures into and out of the planar image. DecodePicture expands a run-length coded bitmap
// first; plain input and expanded bitmaps then both go through DecodeWithStb. There the Huffman
// tables, the sides and the decoded size are judged, in that order, before any pixel is decoded.
// Refusals come back as a DecodedPicture built by Failure, with a text for the user.
constexpr int kRgbaChannels = 4;

// Memory from the decoder has to go back through stbi_image_free; as a unique_ptr deleter this
// happens on each return path of DecodeWithStb.
struct StbiFree {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};

std::string Size(long long width, long long height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::string Mebibytes(unsigned long long bytes) {
  // Rounds up, so that a picture one byte over a limit of 256 MiB is reported as 257 MiB and not
  // as 256.
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

DecodedPicture Failure(PictureError error, std::string detail) {
  DecodedPicture result;
  result.error = error;
  result.detail = std::move(detail);
  return result;
}

std::string Reason() {
  // The decoder has no reason to give until something has failed, and a std::string must not be
  // built from null.
  const char* reason = stbi_failure_reason();
  return reason ? reason : "unknown reason";
}

// The size in a PNG's header. The decoder refuses some sizes before it
// reports them; read here, they get the same refusal as any other.
bool PngHeaderSize(const std::uint8_t* data, std::size_t size, int* width, int* height) {
  static const std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  constexpr std::size_t kWidthAt = sizeof kStart, kHeightAt = kWidthAt + 4;
  // Width lies at offset 16 and height at 20, four bytes each, so at least 24 bytes must be there
  // before big32 may read them.
  if (size < kHeightAt + 4 || !std::equal(kStart, kStart + sizeof kStart, data)) return false;
  auto big32 = [&](std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
           (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
  };
  // Beyond 2^31 - 1 the PNG format itself calls the size invalid.
  if (big32(kWidthAt) > INT32_MAX || big32(kHeightAt) > INT32_MAX) return false;
  *width = static_cast<int>(big32(kWidthAt));
  *height = static_cast<int>(big32(kHeightAt));
  return true;
}

}  // namespace

// Alpha 255 gives c exactly and alpha 0 the background. For c 10, alpha 100 and background 0 the
// sum is 1000; adding 127 and dividing by 255 gives 4, where plain division would give 3.
std::uint8_t Composite(std::uint8_t c, std::uint8_t alpha, std::uint8_t background) {
  const unsigned mixed = unsigned{c} * alpha + unsigned{background} * (255u - alpha);
  return static_cast<std::uint8_t>((mixed + 127u) / 255u);  // rounded to nearest
}

namespace {

std::string TooLargeText(long long width, long long height, const PictureLimits& limits) {
  return "the picture is " + Size(width, height) + " pixels; at most " +
         Size(limits.maxSide, limits.maxSide) + " are accepted";
}

std::string TooHeavyText(long long width, long long height, unsigned long long decoded,
                         const PictureLimits& limits) {
  return "the picture (" + Size(width, height) + " pixels) would take " + Mebibytes(decoded) +
         " decoded; at most " + Mebibytes(limits.maxDecodedBytes) + " are accepted";
}

// Declared ahead because DecodePicture calls it before its definition further down.
DecodedPicture DecodeWithStb(const std::uint8_t* data, std::size_t size, Rgb background,
                             const PictureLimits& limits);

}  // namespace

DecodedPicture DecodePicture(const std::uint8_t* data, std::size_t size, Rgb background,
                             const PictureLimits& limits) {
  RleBitmap rle;
  if (!IsRleBitmap(data, size, &rle)) return DecodeWithStb(data, size, background, limits);
  // Expanded first, so judged first: the expansion is as large as the picture.
  if (rle.width > limits.maxSide || rle.height > limits.maxSide)
    return Failure(PictureError::kTooLarge, TooLargeText(rle.width, rle.height, limits));
  // The side limit alone is not enough: 16384 x 16384 passes it but needs 1 GiB at four bytes a
  // pixel, against a default limit of 256 MiB. The leading 4ULL keeps the whole product in 64
  // bits.
  const unsigned long long decoded = 4ULL * static_cast<unsigned long long>(rle.width) *
                                     static_cast<unsigned long long>(rle.height);
  if (decoded > limits.maxDecodedBytes)
    return Failure(PictureError::kTooLarge, TooHeavyText(rle.width, rle.height, decoded, limits));
  std::vector<std::uint8_t> expanded;
  try {
    expanded = ExpandRleBitmap(data, size, rle);
  } catch (const std::bad_alloc&) {
    return Failure(PictureError::kOutOfMemory, "Out of memory.");
  }
  // The expanded bytes are checked again like any other file, and must live until this call
  // returns.
  return DecodeWithStb(expanded.data(), expanded.size(), background, limits);
}

namespace {

DecodedPicture DecodeWithStb(const std::uint8_t* data, std::size_t size, Rgb background,
                             const PictureLimits& limits) {
  // The decoder takes its length as an int, so this test must come before the cast below.
  if (size > static_cast<std::size_t>(INT32_MAX))
    return Failure(PictureError::kTooLarge, "the file is larger than 2 GiB");
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  // Before any call into the decoder: even reading the header builds the tables.
  if (!JpegHuffmanTablesFit(data, size))
    return Failure(PictureError::kCorrupt,
                   "the picture is damaged and cannot be decoded (a JPEG Huffman table of more "
                   "than 256 codes)");
  // PngHeaderSize is asked only when the decoder rejects the header. If it finds a size, the
  // checks below get to judge it, so an oversized PNG is reported as too large and not as an
  // unknown format.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels) &&
      !PngHeaderSize(data, size, &width, &height))
    return Failure(PictureError::kUnknownFormat,
                   "not a PNG, JPEG, GIF, TGA or BMP picture that can be read (" + Reason() + ")");
  // Zero can get this far, because PngHeaderSize refuses only values above INT32_MAX.
  if (width <= 0 || height <= 0)
    return Failure(PictureError::kCorrupt, "the picture claims a size of " + Size(width, height));
  if (width > limits.maxSide || height > limits.maxSide)
    return Failure(PictureError::kTooLarge, TooLargeText(width, height, limits));
  // 16-bit samples are held at full width before the decoder reduces them to 8 bits, so 8192 x
  // 8192 counts as 512 MiB instead of 256.
  const unsigned long long sampleBytes = stbi_is_16_bit_from_memory(data, length) ? 2 : 1;
  const unsigned long long decoded = static_cast<unsigned long long>(width) *
                                     static_cast<unsigned long long>(height) * kRgbaChannels *
                                     sampleBytes;
  if (decoded > limits.maxDecodedBytes)
    return Failure(PictureError::kTooLarge, TooHeavyText(width, height, decoded, limits));

  int gotWidth = 0, gotHeight = 0;
  // Asking for four channels makes the decoder fill in alpha 255 where the file has none, so the
  // loop below can read from[3] for every format.
  std::unique_ptr<unsigned char, StbiFree> rgba(
      stbi_load_from_memory(data, length, &gotWidth, &gotHeight, &channels, kRgbaChannels));
  if (!rgba) {
    const std::string reason = Reason();
    if (reason == "Out of memory") return Failure(PictureError::kOutOfMemory, "Out of memory.");
    return Failure(PictureError::kCorrupt,
                   "the picture is damaged and cannot be decoded (" + reason + ")");
  }
  // The header read above is what the limits judged; a decoder that found
  // another size in the same file must not slip past them.
  if (gotWidth != width || gotHeight != height)
    return Failure(PictureError::kCorrupt, "the picture's header says " + Size(width, height) +
                                               " but its data hold " + Size(gotWidth, gotHeight));

  DecodedPicture result;
  RgbPicture& picture = result.picture;
  picture.width = width;
  picture.height = height;
  // Both sides are positive and within the limits by now, so the casts to an unsigned type keep
  // their values.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  try {
    picture.pixels.resize(pixels * 3);
  } catch (const std::bad_alloc&) {
    return Failure(PictureError::kOutOfMemory, "Out of memory.");
  }
  const std::uint8_t bg[3] = {background.red, background.green, background.blue};
  const unsigned char* from = rgba.get();
  std::uint8_t* to = picture.pixels.data();
  // The source advances four bytes a pixel and the target three: alpha is used up in the mixing
  // and not stored.
  for (std::size_t i = 0; i < pixels; ++i, from += kRgbaChannels, to += 3)
    for (int k = 0; k < 3; ++k) to[k] = Composite(from[k], from[3], bg[k]);
  return result;
}

}  // namespace

// The loops cover 320 x 256 pixels whatever picture.width and picture.height say, so the picture
// must already have that size and hold 245,760 bytes. FitPicture produces such a picture.
void PictureToPlanes(const RgbPicture& picture, PlanarImage& planes) {
  const std::uint8_t* rgb = picture.pixels.data();
  for (int y = 0; y < kBmpHeight; ++y)
    for (int x = 0; x < kBmpWidth; ++x, rgb += 3) {
      const std::array<std::uint8_t, 3> stored = StoredBytes(rgb);
      // The top row, y = 0, goes to file row 255, and y = 255 to file row 0.
      const int fileRow = kBmpHeight - 1 - y;  // a bitmap stores its bottom row first
      for (std::size_t i = 0; i < stored.size(); ++i)
        planes[PlanarOffset(fileRow, x, kStoredBytePlanes[i])] = stored[i];
    }
}

// Undoes PictureToPlanes by reading the same offsets with the same row flip, so a picture stored
// and read back is unchanged.
RgbPicture PlanesToPicture(const PlanarImage& planes) {
  RgbPicture picture;
  picture.width = kBmpWidth;
  picture.height = kBmpHeight;
  picture.pixels.resize(static_cast<std::size_t>(kBmpWidth) * kBmpHeight * 3);
  std::uint8_t* rgb = picture.pixels.data();
  for (int y = 0; y < kBmpHeight; ++y)
    for (int x = 0; x < kBmpWidth; ++x, rgb += 3) {
      std::array<std::uint8_t, 3> stored;
      for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = planes[PlanarOffset(kBmpHeight - 1 - y, x, kStoredBytePlanes[i])];
      // Swapping the first and third byte a second time restores red, green, blue.
      const std::array<std::uint8_t, 3> back = StoredBytes(stored.data());  // its own inverse
      std::copy(back.begin(), back.end(), rgb);
    }
  return picture;
}

}  // namespace kestrum
