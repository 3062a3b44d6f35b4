// PNG through libpng: every chunk's CRC checked (a mismatch refuses the
// picture, ancillary chunks included), sides bounded by the user limits,
// chunk allocations and the decoder's own memory bounded, 16-bit samples
// scaled as round(v * 255 / 65535). Before libpng sees the file, the chunk
// list is walked once: pixel data longer than a picture of its size could
// need (a decompression bomb) are refused without inflating them.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "base/little_endian.h"
#include "picture/decoders.h"
#include "picture/orientation.h"
#include "picture/png_bomb.h"

namespace kestrum {

namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
constexpr png_uint_32 kMaxCachedChunks = 256;

struct Context {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
  std::size_t allocated;  // by libpng itself, for its own use
  std::size_t maxAllocated;
  char message[200];
};

Context* ContextOf(png_structp png) {
  return static_cast<Context*>(png_get_error_ptr(png));
}

void OnError(png_structp png, png_const_charp message) {
  Context* c = ContextOf(png);
  std::snprintf(c->message, sizeof c->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are about ancillary chunks or about data after the picture,
// which is ignored: none means lost pixels.
void OnWarning(png_structp, png_const_charp) {}

void Read(png_structp png, png_bytep out, png_size_t length) {
  Context* c = static_cast<Context*>(png_get_io_ptr(png));
  if (c->size - c->at < length) png_error(png, "the file ends early");
  std::memcpy(out, c->data + c->at, length);
  c->at += length;
}

// Each block carries its size in front of it, so that free can count it off.
constexpr std::size_t kHeader = alignof(std::max_align_t);

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
  Context* c = static_cast<Context*>(png_get_mem_ptr(png));
  if (size > c->maxAllocated - c->allocated) return nullptr;
  auto* block = static_cast<std::uint8_t*>(std::malloc(size + kHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  c->allocated += size;
  return block + kHeader;
}

void Free(png_structp png, png_voidp p) {
  if (!p) return;
  Context* c = static_cast<Context*>(png_get_mem_ptr(png));
  auto* block = static_cast<std::uint8_t*>(p) - kHeader;
  png_alloc_size_t size;
  std::memcpy(&size, block, sizeof size);
  c->allocated -= size;
  std::free(block);
}

// The limits and the bomb check, once the header is read; true with *result
// set when the picture is refused.
bool Refuses(const Context& context, png_structp png, png_infop info, const DecodeRequest& request,
             Decoded* result) {
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info);
  const std::string tooLarge = CheckPictureSize(width, height, depth == 16 ? 8 : 4, request.limits);
  if (!tooLarge.empty()) {
    *result = Refusal(PictureError::kTooLarge, tooLarge);
    return true;
  }
  const std::string bomb = PngDataBeyondPicture(context.data, context.size, width, height, depth,
                                                png_get_channels(png, info));
  if (!bomb.empty()) {
    *result = Damaged(bomb);
    return true;
  }
  return false;
}

// The size and bit depth in the header.
bool HeaderSize(const std::uint8_t* data, std::size_t size, long long* width, long long* height,
                int* depth) {
  static const std::uint8_t kStart[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  constexpr std::size_t kDepthAt = kSignatureSize + 16;
  if (size <= kDepthAt || std::memcmp(data + kSignatureSize, kStart, 8) != 0) return false;
  *width = LoadBE32(data + kSignatureSize + 8);
  *height = LoadBE32(data + kSignatureSize + 12);
  *depth = data[kDepthAt];
  return true;
}

struct PngObjects {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop end = nullptr;
  ~PngObjects() { png_destroy_read_struct(&png, &info, &end); }
};

int OrientationOf(png_structp png, png_infop info) {
  png_uint_32 length = 0;
  png_bytep exif = nullptr;
  if (png_get_eXIf_1(png, info, &length, &exif) && exif) return ExifOrientation(exif, length);
  return 1;
}

// The decoding proper, with libpng's long jump back here on any error: no
// object with a destructor is made between setjmp and the last call into
// libpng.
bool Run(PngObjects& objects, Context& context, const DecodeRequest& request, Decoded* result,
         std::vector<png_bytep>* rows) {
  png_structp png = objects.png;
  png_infop info = objects.info;
  Picture& picture = result->picture;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &context, Read);
  png_set_user_limits(png, static_cast<png_uint_32>(request.limits.maxSide),
                      static_cast<png_uint_32>(request.limits.maxSide));
  png_set_chunk_cache_max(png, kMaxCachedChunks);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (Refuses(context, png, info, request, result)) return true;
  png_set_expand(png);  // palettes, grey of fewer than 8 bits, tRNS as alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) png_error(png, "an unexpected number of channels");
  picture.width = picture.fullWidth = static_cast<int>(width);
  picture.height = picture.fullHeight = static_cast<int>(height);
  picture.channels = channels;
  picture.pixels.resize(static_cast<std::size_t>(width) * height * channels);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    (*rows)[y] = picture.pixels.data() + static_cast<std::size_t>(y) * width * channels;
  png_read_image(png, rows->data());
  png_read_end(png, objects.end);
  picture.orientation = OrientationOf(png, info);
  if (picture.orientation == 1) picture.orientation = OrientationOf(png, objects.end);
  return true;
}

}  // namespace

Decoded DecodePng(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  long long width = 0, height = 0;
  int depth = 0;
  if (HeaderSize(data, size, &width, &height, &depth) && width > 0 && height > 0) {
    // Judged from the header's bytes before libpng reads on: it would
    // refuse a side beyond its user limits in words of its own.
    const std::string tooLarge =
        CheckPictureSize(width, height, depth == 16 ? 8 : 4, request.limits);
    if (!tooLarge.empty()) return Refusal(PictureError::kTooLarge, tooLarge);
  }
  Context context{data, size, 0, 0, request.limits.maxDecoderMemory, {}};
  PngObjects objects;
  objects.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning,
                                         &context, Allocate, Free);
  if (!objects.png) return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  objects.info = png_create_info_struct(objects.png);
  objects.end = png_create_info_struct(objects.png);
  if (!objects.info || !objects.end) return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  Decoded result;
  std::vector<png_bytep> rows;
  if (!Run(objects, context, request, &result, &rows)) return Damaged(context.message);
  return result;
}

namespace {

bool RecognisePng(const std::uint8_t* data, std::size_t size) {
  return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1A\n", 8) == 0;
}

}  // namespace

const PictureDecoder kPngDecoder = {PictureFormat::kPng, "PNG", "png", RecognisePng, DecodePng};

}  // namespace kestrum
