// WebP through libwebp, still or animated: the container is indexed whole
// first (a file that ends early, or whose chunks disagree with its header,
// is refused), the canvas size judged against the limits, then the first
// frame decoded straight into the picture at its place on the canvas, the
// rest of the canvas transparent (as a GIF's first frame on its screen).
// Later frames are not decoded. An EXIF chunk's orientation is kept.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "picture/decoders.h"
#include "picture/orientation.h"

namespace kestrum {

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
using Demux = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

std::string StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "its compressed data are not valid";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "it uses a feature that is not supported";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "the file ends early";
    default:
      return "decoding failed";
  }
}

int OrientationOf(WebPDemuxer* demux) {
  if (!(WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG)) return 1;
  WebPChunkIterator chunk;
  if (!WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) return 1;
  const std::uint8_t* exif = chunk.chunk.bytes;
  const std::size_t size = chunk.chunk.size;
  // Most writers store the TIFF structure alone; some put JPEG's "Exif\0\0" in front.
  const int orientation = size >= 6 && std::memcmp(exif, "Exif\0\0", 6) == 0
                              ? JpegExifOrientation(exif, size)
                              : ExifOrientation(exif, size);
  WebPDemuxReleaseChunkIterator(&chunk);
  return orientation;
}

bool RecogniseWebp(const std::uint8_t* data, std::size_t size) {
  return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

}  // namespace

Decoded DecodeWebp(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  // The size first, from the header alone (the canvas of an extended file).
  WebPBitstreamFeatures header;
  const VP8StatusCode read = WebPGetFeatures(data, size, &header);
  if (read != VP8_STATUS_OK) return Damaged(StatusText(read));
  const int width = header.width, height = header.height;
  const std::string tooLarge = CheckPictureSize(width, height, 4, request.limits);
  if (!tooLarge.empty()) return Refusal(PictureError::kTooLarge, tooLarge);

  const WebPData whole = {data, size};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  // The whole file is indexed next: partial data and broken chunks refuse it.
  const Demux demux(WebPDemuxPartial(&whole, &state));
  if (!demux || state != WEBP_DEMUX_DONE)
    return Damaged(demux && state != WEBP_DEMUX_PARSE_ERROR ? "the file ends early"
                                                            : "its chunks are not valid");
  if (static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH)) != width ||
      static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT)) != height)
    return Damaged("its chunks disagree about its size");

  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return Damaged("it holds no picture");
  const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame,
                                                                       WebPDemuxReleaseIterator);
  if (frame.x_offset < 0 || frame.y_offset < 0 || frame.width <= 0 || frame.height <= 0 ||
      frame.x_offset + frame.width > width || frame.y_offset + frame.height > height)
    return Damaged("its first frame lies outside the canvas");

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return Damaged("the decoder could not start");
  const VP8StatusCode features =
      WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &config.input);
  if (features != VP8_STATUS_OK) return Damaged(StatusText(features));
  if (config.input.width != frame.width || config.input.height != frame.height)
    return Damaged("its first frame's size disagrees with its header");

  Decoded result;
  Picture& picture = result.picture;
  picture.width = picture.fullWidth = width;
  picture.height = picture.fullHeight = height;
  const bool wholeCanvas = frame.width == width && frame.height == height;
  picture.channels = wholeCanvas && !config.input.has_alpha ? 3 : 4;
  const std::size_t stride = static_cast<std::size_t>(width) * picture.channels;
  picture.pixels.assign(stride * static_cast<std::size_t>(height), 0);  // transparent

  config.output.colorspace = picture.channels == 4 ? MODE_RGBA : MODE_RGB;
  config.output.is_external_memory = 1;
  WebPRGBABuffer& out = config.output.u.RGBA;
  out.rgba = picture.pixels.data() + static_cast<std::size_t>(frame.y_offset) * stride +
             static_cast<std::size_t>(frame.x_offset) * picture.channels;
  out.stride = static_cast<int>(stride);
  out.size = picture.pixels.size() - static_cast<std::size_t>(out.rgba - picture.pixels.data());
  const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  WebPFreeDecBuffer(&config.output);
  if (status == VP8_STATUS_OUT_OF_MEMORY)
    return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  if (status != VP8_STATUS_OK) return Damaged(StatusText(status));
  picture.orientation = OrientationOf(demux.get());
  return result;
}

const PictureDecoder kWebpDecoder = {PictureFormat::kWebp, "WebP", "webp", RecogniseWebp,
                                     DecodeWebp};

}  // namespace kestrum
