// Pictures of the common formats (PNG, JPEG, GIF's and WebP's first frame,
// BMP of every kind) decoded under limits into 8-bit pixels: the one
// interface that every decoder (one file each, listed in decoders.h)
// implements, and the decoding that kestrum-cli image calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// Rows top first, no padding; channels 3 (red, green, blue) or 4 (with
// alpha, not premultiplied).
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<std::uint8_t> pixels;
  // The picture's own size. A decoder may give it at a reduced scale (see
  // DecodeRequest); width x height are then smaller than this.
  int fullWidth = 0;
  int fullHeight = 0;
  // The EXIF orientation found in the file (1 to 8; 1: shown as stored).
  int orientation = 1;
};

// What an untrusted picture may ask of us. Sides and the decoded size (at
// four bytes a pixel, eight for 16-bit samples) are judged from the header
// before anything is decoded; the rest bound a decoder's work.
struct PictureLimits {
  int maxSide = 16384;
  std::size_t maxDecodedBytes = std::size_t{256} << 20;
  // Given to each decoder as the most it may allocate for itself.
  std::size_t maxDecoderMemory = std::size_t{512} << 20;
  // Progressive JPEG scans: 2^30 / (the picture's pixels) of them, so that
  // every picture gets about the same work, but at least minScans and at
  // most maxScans (a sound picture has about ten).
  int minScans = 16;
  int maxScans = 256;
};

enum class PictureError { kNone, kUnknownFormat, kTooLarge, kCorrupt, kOutOfMemory };

enum class PictureFormat { kUnknown, kPng, kJpeg, kGif, kWebp, kBitmap, kTga };

// A picture as a decoder will give its rows: at the decoded scale and as
// stored (channels 3 or 4, as in Picture), with its full size and its
// orientation.
struct RowsShape {
  int width = 0;
  int height = 0;
  int channels = 3;
  int fullWidth = 0;
  int fullHeight = 0;
  int orientation = 1;
  // The rows come bottom first (run-length bitmaps are coded so).
  bool bottomUp = false;
};

// Takes a picture's rows, top first (or bottom first, as the shape says),
// as a decoder reads them, so that the whole picture need never be held.
class PictureRows {
 public:
  virtual ~PictureRows() = default;
  // Once, before the first row; false when there is no memory for it.
  virtual bool Begin(const RowsShape& shape) = 0;
  // Each row of width x channels bytes, in order; it may be changed.
  virtual void Row(std::uint8_t* pixels) = 0;
};

// What the caller will make of the picture, so that a decoder can do less.
struct DecodeRequest {
  PictureLimits limits;
  // Whether the file's orientation will be applied (it decides which of the
  // picture's sides the minimum below is measured on).
  bool orient = true;
  // A decoder may give the picture at a reduced scale as long as, as shown,
  // it is at least minWidth wide and minHeight high (with eitherSide: one of
  // the two suffices). 0 x 0: the full size.
  int minWidth = 0;
  int minHeight = 0;
  bool eitherSide = false;
  // When set, the decoder hands its rows to it instead of keeping them: the
  // Decoded then holds no pixels (see RowOutput).
  PictureRows* rows = nullptr;
};

// True when a picture stored at width x height, with that orientation,
// still serves the request at that size; never for a request of the full
// size.
bool ReducedSizeServes(const DecodeRequest& request, int width, int height, int orientation);

// A decoder's answer: a picture, or why there is none.
struct Decoded {
  PictureError error = PictureError::kNone;
  std::string detail;  // for the user, after the file's name: what is wrong
  Picture picture;
};

// One format's decoder: data are the whole file.
using Decoder = Decoded (*)(const std::uint8_t* data, std::size_t size,
                            const DecodeRequest& request);

// The format a file's first bytes say it is (the recognisers of the
// decoder list, decoders.h).
PictureFormat SniffPictureFormat(const std::uint8_t* data, std::size_t size);

// The texts and checks every decoder uses for the limits; detail empty when
// the size passes. bytesPerPixel counts 16-bit samples at eight.
std::string CheckPictureSize(long long width, long long height, int bytesPerPixel,
                             const PictureLimits& limits);
Decoded Refusal(PictureError error, std::string detail);
inline Decoded Damaged(const std::string& what) {
  return Refusal(PictureError::kCorrupt,
                 "the picture is damaged and cannot be decoded (" + what + ")");
}

// The whole decoding for a BMP Table: the format's decoder, the
// orientation applied (unless the request says not to), and alpha put over
// the background. The result has three channels; its fullWidth x fullHeight
// are the size as shown. The request's rows are not used.
Decoded DecodePicture(const std::uint8_t* data, std::size_t size, Rgb background,
                      const DecodeRequest& request = {});

// The platform's decoder alone, under the request (its rows handed to
// request.rows when set); std::bad_alloc becomes kOutOfMemory.
Decoded DecodeStored(const std::uint8_t* data, std::size_t size, const DecodeRequest& request);

// One pixel of colour c with opacity alpha (0 to 255) over the background.
// Inline: the fit calls it for each channel of each row it reads.
inline std::uint8_t Composite(std::uint8_t c, std::uint8_t alpha, std::uint8_t background) {
  const unsigned mixed = unsigned{c} * alpha + unsigned{background} * (255u - alpha);
  return static_cast<std::uint8_t>((mixed + 127u) / 255u);  // rounded to nearest
}

// n pixels of four channels at rgba into three at rgb, over the background,
// each byte as Composite gives it; rgb may be rgba (front to back is safe).
void CompositeRow(const std::uint8_t* rgba, std::size_t n, Rgb background, std::uint8_t* rgb);

// Four channels into three, in place, over the background.
void CompositeInPlace(Picture& picture, Rgb background);

}  // namespace kestrum
