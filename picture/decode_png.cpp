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
#include "picture/png_data_check.h"
#include "picture/row_output.h"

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

// For an interlaced picture, which is held whole, what is wrong with its
// data, found before its memory is taken; empty when it is sound or not
// interlaced. A bomb is refused on its chunk lengths before anything is inflated.
std::string InterlacedFault(const std::uint8_t* data, std::size_t size, long long width,
                            long long height, int depth) {
  constexpr std::size_t kColourTypeAt = kSignatureSize + 17, kInterlaceAt = kSignatureSize + 20;
  if (size <= kInterlaceAt || data[kInterlaceAt] != 1) return {};
  const int colourType = data[kColourTypeAt];
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
  std::string fault = PngDataBeyondPicture(data, size, w, h, depth, channels);
  if (fault.empty()) fault = InterlacedPngFault(data, size, w, h, depth * channels);
  return fault;
}

struct PngObjects {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop end = nullptr;
  ~PngObjects() { png_destroy_read_struct(&png, &info, &end); }
};

// The orientation in the file's first eXIf chunk, found on its bytes so that
// it is known before the first row, wherever the chunk stands; libpng still
// checks its CRC as it reads it.
int OrientationOf(const std::uint8_t* data, std::size_t size) {
  std::size_t at = kSignatureSize;
  while (size >= at && size - at >= 12) {
    const std::uint32_t length = LoadBE32(data + at);
    if (length > size - at - 12) break;
    const std::uint8_t* type = data + at + 4;
    if (std::memcmp(type, "eXIf", 4) == 0) return ExifOrientation(type + 4, length);
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at += 12 + std::size_t{length};
  }
  return 1;
}

// The decoding proper, with libpng's long jump back here on any error: no
// object with a destructor is made between setjmp and the last call into
// libpng. A picture that is not interlaced goes out row by row.
bool Run(PngObjects& objects, Context& context, const DecodeRequest& request, RowOutput& out,
         Decoded* result, std::vector<png_bytep>* rows) {
  png_structp png = objects.png;
  png_infop info = objects.info;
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
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  png_set_expand(png);  // palettes, grey of fewer than 8 bits, tRNS as alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) png_error(png, "an unexpected number of channels");
  RowsShape shape;
  shape.width = shape.fullWidth = static_cast<int>(width);
  shape.height = shape.fullHeight = static_cast<int>(height);
  shape.channels = channels;
  shape.orientation = OrientationOf(context.data, context.size);
  if (!out.Begin(shape)) {
    *result = Refusal(PictureError::kOutOfMemory, "Out of memory.");
    return true;
  }
  if (interlaced) {
    // Each pass fills rows all over the picture: it is held whole (its data
    // were found sound first, in DecodePng).
    std::uint8_t* all = out.All();
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = all + std::size_t{y} * out.stride();
    png_read_image(png, rows->data());
    png_read_end(png, objects.end);
    out.PutAll();
    return true;
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, out.Next(), nullptr);
    out.Put();
  }
  // The end is read before the result counts: a wrong checksum after the last row refuses it.
  png_read_end(png, objects.end);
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
    if (const std::string fault = InterlacedFault(data, size, width, height, depth); !fault.empty())
      return Damaged(fault);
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
  RowOutput out(request, &result.picture);
  std::vector<png_bytep> rows;
  if (!Run(objects, context, request, out, &result, &rows)) return Damaged(context.message);
  return result;
}

namespace {

bool RecognisePng(const std::uint8_t* data, std::size_t size) {
  return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1A\n", 8) == 0;
}

}  // namespace

const PictureDecoder kPngDecoder = {PictureFormat::kPng, "PNG", "png", RecognisePng, DecodePng};

}  // namespace kestrum
