// PNGs through zlib chunk by chunk, JPEGs through libjpeg's encoder, WebPs
// through libwebp's, and the progressive bomb written marker by marker with
// its own bit writer.
#include "tests/picture/hostile_files.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <stdexcept>

namespace kestrum::test {

namespace {

// Builds picture files in memory, both sound ones to a given size and depth and ones that cost a
// decoder far more work than their length suggests. The big-endian writers feed two framing
// helpers, one for PNG chunks and one for JPEG segments, which add the lengths and checksums so
// that the builders supply only contents. Bytes are appended strictly in file order, and metadata
// is framed separately, then placed before the picture data by the caller's choice of argument or
// by splicing it in after a JPEG's start.
void PutBig32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutBig16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

Bytes Ihdr(int width, int height, int depth, int colourType) {
  Bytes ihdr;
  PutBig32(ihdr, static_cast<std::uint32_t>(width));
  PutBig32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(),
              {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
  return ihdr;
}

const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflates input with the given flush, appending what comes out.
void Deflate(z_stream& z, const Bytes& input, int flush, Bytes& out) {
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  std::uint8_t buffer[1 << 16];
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    if (deflate(&z, flush) == Z_STREAM_ERROR) throw std::runtime_error("deflate");
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  } while (z.avail_out == 0);
}

// Bits of entropy-coded data, most significant first, with the 0 stuffed
// after each FF byte; the last byte is padded with ones.
struct BitWriter {
  Bytes& out;
  unsigned byte = 0;
  int used = 0;
  void Put(unsigned value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      byte = (byte << 1) | ((value >> i) & 1);
      if (++used == 8) Flush();
    }
  }
  void Flush() {
    out.push_back(static_cast<std::uint8_t>(byte));
    if (byte == 0xFF) out.push_back(0);
    byte = 0, used = 0;
  }
  // Must run before the next marker is appended, or the last partial byte is lost. On a byte
  // boundary it adds nothing.
  void End() {
    while (used != 0) Put(1, 1);
  }
};

// The length counts its own two bytes but not the marker: 65 bytes of contents give 67. Contents
// must stay within 65533 bytes to fit the 16-bit field.
void Segment(Bytes& out, std::uint8_t marker, const Bytes& contents) {
  out.insert(out.end(), {0xFF, marker});
  PutBig16(out, static_cast<unsigned>(contents.size() + 2));
  out.insert(out.end(), contents.begin(), contents.end());
}

}  // namespace

Bytes MakeRgb(int width, int height, std::uint8_t (*channel)(int x, int y, int c)) {
  Bytes rgb;
  rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) rgb.push_back(channel(x, y, c));
  return rgb;
}

Bytes PngChunk(const char* type, const Bytes& data) {
  Bytes chunk;
  PutBig32(chunk, static_cast<std::uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  // An empty vector's data() may be null, and crc32 answers a null buffer with its starting value,
  // which would drop the type's checksum; IEND takes this path.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  PutBig32(chunk, static_cast<std::uint32_t>(crc));
  return chunk;
}

Bytes MakePng(int width, int height, int depth, int colourType, const Bytes& samples,
              const Bytes& extraChunks) {
  // Three samples a pixel for colour type 2, otherwise one, at 8 or 16 bits each: 10 RGB pixels at
  // 16 bits make 60 bytes. The samples must hold height such rows, 16-bit ones already big-endian.
  const std::size_t row = static_cast<std::size_t>(width) * (colourType == 2 ? 3 : 1) * (depth / 8);
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), samples.begin() + static_cast<std::ptrdiff_t>(row * y),
               samples.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  // packedSize goes in as the room available and comes back as the length written, hence the
  // resize.
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  Bytes png = kPngSignature;
  const Bytes ihdr = PngChunk("IHDR", Ihdr(width, height, depth, colourType));
  png.insert(png.end(), ihdr.begin(), ihdr.end());
  png.insert(png.end(), extraChunks.begin(), extraChunks.end());
  const Bytes idat = PngChunk("IDAT", packed), iend = PngChunk("IEND", {});
  png.insert(png.end(), idat.begin(), idat.end());
  png.insert(png.end(), iend.begin(), iend.end());
  return png;
}

Bytes StreamedPng(int width, int height, int colourType, bool interlaced,
                  std::uint8_t (*sample)(int x, int y, int c), int badRow) {
  const int channels = colourType == 6 ? 4 : 3;
  // Adam7's passes, or one pass of every pixel.
  static const int kX0[] = {0, 4, 0, 2, 0, 1, 0}, kDx[] = {8, 8, 4, 4, 2, 2, 1};
  static const int kY0[] = {0, 0, 4, 0, 2, 0, 1}, kDy[] = {8, 8, 8, 4, 4, 2, 2};
  static const int kWhole[] = {0}, kOne[] = {1};
  const int passes = interlaced ? 7 : 1;
  const int* x0 = interlaced ? kX0 : kWhole;
  const int* dx = interlaced ? kDx : kOne;
  const int* y0 = interlaced ? kY0 : kWhole;
  const int* dy = interlaced ? kDy : kOne;
  z_stream z{};
  deflateInit(&z, 6);
  Bytes packed, row;
  int rows = 0;
  for (int pass = 0; pass < passes; ++pass) {
    if (x0[pass] >= width) continue;
    for (int y = y0[pass]; y < height; y += dy[pass]) {
      row.assign(1, rows++ == badRow ? 5 : 0);  // no filter
      for (int x = x0[pass]; x < width; x += dx[pass])
        for (int c = 0; c < channels; ++c) row.push_back(sample(x, y, c));
      Deflate(z, row, Z_NO_FLUSH, packed);
    }
  }
  Deflate(z, {}, Z_FINISH, packed);
  deflateEnd(&z);
  Bytes png = kPngSignature;
  Bytes header = Ihdr(width, height, 8, colourType);
  header.back() = interlaced ? 1 : 0;
  const Bytes ihdr = PngChunk("IHDR", header);
  const Bytes idat = PngChunk("IDAT", packed), iend = PngChunk("IEND", {});
  for (const Bytes* b : {&ihdr, &idat, &iend}) png.insert(png.end(), b->begin(), b->end());
  return png;
}

Bytes PngBomb() {
  // Each MiB of zeros after a full flush deflates to the same bytes, which
  // are repeated; the stream's checksum is that of 2 GiB of zeros.
  z_stream z{};
  deflateInit(&z, 9);
  const Bytes mebibyte(1 << 20, 0);
  Bytes first, again, end;
  // Kept apart from the repeated piece because it alone begins with the zlib header. A full flush
  // ends on a byte boundary and forgets earlier data, so the later pieces can be joined freely.
  Deflate(z, mebibyte, Z_FULL_FLUSH, first);
  Deflate(z, mebibyte, Z_FULL_FLUSH, again);
  Deflate(z, {}, Z_FINISH, end);
  deflateEnd(&z);
  const std::uint64_t total = std::uint64_t{2048} << 20;
  Bytes stream = first;
  for (int i = 1; i < 2048; ++i) stream.insert(stream.end(), again.begin(), again.end());
  end.resize(end.size() - 4);  // the Adler-32 of 2 MiB, replaced by that of 2 GiB:
  // Over zeros, Adler-32's low half stays 1 and its high half grows by 1 a byte, modulo 65521. For
  // 2^31 bytes that is 32873 in the high half.
  PutBig32(end, static_cast<std::uint32_t>(((total % 65521) << 16) | 1));
  stream.insert(stream.end(), end.begin(), end.end());
  Bytes png = kPngSignature;
  const Bytes ihdr = PngChunk("IHDR", Ihdr(1, 1, 8, 0));
  const Bytes idat = PngChunk("IDAT", stream), iend = PngChunk("IEND", {});
  for (const Bytes* b : {&ihdr, &idat, &iend}) png.insert(png.end(), b->begin(), b->end());
  return png;
}

Bytes MakeJpeg(int width, int height, const Bytes& rgb, bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  // Overrides the subsampling that jpeg_set_defaults chose, so it must follow that call; chroma
  // then keeps full resolution.
  for (int i = 0; i < 3; ++i)
    cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() +
                                        static_cast<std::size_t>(cinfo.next_scanline) * width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // jpeg_mem_dest allocated the buffer, and its final address and size are set only by
  // jpeg_finish_compress. Destroying the compressor does not release it, so it is copied and freed
  // here.
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

Bytes InsertAfterStart(const Bytes& jpeg, const Bytes& segment) {
  Bytes out = jpeg;
  out.insert(out.begin() + 2, segment.begin(), segment.end());
  return out;
}

Bytes ExifTiff(int orientation) {
  Bytes tiff = {'M', 'M', 0, 42};
  PutBig32(tiff, 8);  // the first IFD
  PutBig16(tiff, 1);  // one entry:
  PutBig16(tiff, 0x0112);
  PutBig16(tiff, 3);  // SHORT
  PutBig32(tiff, 1);
  PutBig16(tiff, static_cast<unsigned>(orientation));
  // A SHORT sits at the front of the entry's four-byte value field; this fills the rest.
  PutBig16(tiff, 0);
  PutBig32(tiff, 0);  // no next IFD
  return tiff;
}

Bytes ExifSegment(int orientation) {
  Bytes contents = {'E', 'x', 'i', 'f', 0, 0};
  const Bytes tiff = ExifTiff(orientation);
  contents.insert(contents.end(), tiff.begin(), tiff.end());
  Bytes segment;
  Segment(segment, 0xE1, contents);
  return segment;
}

Bytes ProgressiveBomb(bool soundDc) {
  constexpr unsigned kSide = 8192;
  Bytes out = {0xFF, 0xD8};
  Bytes dqt = {0};
  dqt.insert(dqt.end(), 64, 1);
  Segment(out, 0xDB, dqt);
  Bytes sof = {8};
  PutBig16(sof, kSide);
  PutBig16(sof, kSide);
  sof.insert(sof.end(), {1, 1, 0x11, 0});
  Segment(out, 0xC2, sof);
  // DC: one code, "0", for a difference of nothing. AC: "0" for a run of
  // 2^14 + 14 bits' worth of ends of block, "10" for 2^5 + 5 bits' worth.
  Bytes dc = {0x00, 1};
  dc.insert(dc.end(), 15, 0);
  dc.push_back(0);
  Segment(out, 0xC4, dc);
  Bytes ac = {0x10, 1, 1};
  ac.insert(ac.end(), 14, 0);
  ac.insert(ac.end(), {0xE0, 0x50});
  Segment(out, 0xC4, ac);
  // Writes only a scan's header, 10 bytes with its marker; any entropy-coded data must be appended
  // straight after.
  auto scan = [&](std::uint8_t first, std::uint8_t last) {
    Segment(out, 0xDA, {1, 1, 0x00, first, last, 0});
  };
  scan(0, 0);
  if (soundDc) {
    const std::size_t blocks = (kSide / 8) * (kSide / 8);
    // 1024 x 1024 blocks at one bit each make 131072 zero bytes, which need no stuffing.
    out.insert(out.end(), blocks / 8, 0);  // one 0 bit a block
    for (std::uint8_t k = 1; k <= 63; ++k) {
      scan(k, k);
      BitWriter bits{out};
      std::size_t left = blocks;
      while (left >= 32767) bits.Put(0, 1), bits.Put(16383, 14), left -= 32767;
      // 32 runs of 32767 cover 1048544 of the 1048576 blocks and leave 32, coded as 2^5 plus 0.
      // The five extra bits can express only 32 to 63, so another kSide may need another code
      // here.
      bits.Put(2, 2), bits.Put(static_cast<unsigned>(left - 32), 5);
      bits.End();
    }
  } else {
    // These scans have no data at all: about 20 kB of headers, each announcing another pass over
    // every block.
    for (int i = 0; i < 2000; ++i) scan(1, 63);
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// Gives the offset of the FF byte, or npos if the pair is absent. Comparing i + 1 with the size
// keeps empty input from wrapping round.
std::size_t FindMarker(const Bytes& jpeg, std::uint8_t marker) {
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
  return std::string::npos;
}

Bytes MakeGif(int width, int height, int transparent, int left, int top, int screenWidth,
              int screenHeight, bool more, bool interlaced) {
  if (screenWidth == 0) screenWidth = left + width;
  if (screenHeight == 0) screenHeight = top + height;
  Bytes out;
  auto write = [](GifFileType* gif, const GifByteType* data, int length) {
    auto* o = static_cast<Bytes*>(gif->UserData);
    o->insert(o->end(), data, data + length);
    return length;
  };
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write, &error);
  const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 2, 0, map);
  if (transparent >= 0) {
    GraphicsControlBlock control{};
    control.TransparentColor = transparent;
    GifByteType block[4];
    const size_t length = EGifGCBToExtension(&control, block);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block);
  }
  EGifPutImageDesc(gif, left, top, width, height, interlaced, nullptr);
  std::vector<GifPixelType> line(static_cast<std::size_t>(std::max(width, screenWidth)));
  std::vector<int> order;
  static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
    for (int y = interlaced ? kStart[pass] : 0; y < height; y += interlaced ? kStep[pass] : 1)
      order.push_back(y);
  for (int y : order) {
    for (int x = 0; x < width; ++x) line[x] = static_cast<GifPixelType>((x + y) % 4);
    EGifPutLine(gif, line.data(), width);
  }
  if (more) {
    EGifPutImageDesc(gif, 0, 0, screenWidth, screenHeight, false, nullptr);
    std::fill(line.begin(), line.end(), GifPixelType{3});
    for (int y = 0; y < screenHeight; ++y) EGifPutLine(gif, line.data(), screenWidth);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

Bytes MakeWebp(int width, int height, const Bytes& rgba, bool lossless) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
    throw std::runtime_error("libwebp: no encoder");
  config.lossless = lossless ? 1 : 0;
  config.exact = 1;  // keep the colour under transparent pixels
  config.quality = lossless ? 75 : 90;
  picture.use_argb = lossless ? 1 : 0;
  picture.width = width;
  picture.height = height;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool made =
      WebPPictureImportRGBA(&picture, rgba.data(), width * 4) && WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  Bytes out(writer.mem, writer.mem + writer.size);
  WebPMemoryWriterClear(&writer);
  if (!made) throw std::runtime_error("libwebp could not encode the picture");
  return out;
}

namespace {

// A mux's assembled file, the mux deleted.
Bytes Assemble(WebPMux* mux) {
  WebPData out;
  WebPDataInit(&out);
  const WebPMuxError error = WebPMuxAssemble(mux, &out);
  WebPMuxDelete(mux);
  if (error != WEBP_MUX_OK) throw std::runtime_error("libwebp's mux could not assemble the file");
  Bytes file(out.bytes, out.bytes + out.size);
  WebPDataClear(&out);
  return file;
}

}  // namespace

Bytes MakeAnimatedWebp(int canvasWidth, int canvasHeight, int left, int top, int width, int height,
                       const Bytes& rgba) {
  const Bytes first = MakeWebp(width, height, rgba, true);
  const Bytes white =
      MakeWebp(canvasWidth, canvasHeight,
               Bytes(static_cast<std::size_t>(canvasWidth) * canvasHeight * 4, 255), true);
  WebPMux* mux = WebPMuxNew();
  WebPMuxFrameInfo frame{};
  frame.id = WEBP_CHUNK_ANMF;
  frame.duration = 100;
  frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
  frame.blend_method = WEBP_MUX_NO_BLEND;
  frame.bitstream = {first.data(), first.size()};
  frame.x_offset = left;
  frame.y_offset = top;
  bool made = WebPMuxPushFrame(mux, &frame, 1) == WEBP_MUX_OK;
  frame.bitstream = {white.data(), white.size()};
  frame.x_offset = frame.y_offset = 0;
  made = made && WebPMuxPushFrame(mux, &frame, 1) == WEBP_MUX_OK;
  const WebPMuxAnimParams params = {0xFF000000u, 0};
  made = made && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK &&
         WebPMuxSetCanvasSize(mux, canvasWidth, canvasHeight) == WEBP_MUX_OK;
  if (!made) {
    WebPMuxDelete(mux);
    throw std::runtime_error("libwebp's mux refused the frames");
  }
  return Assemble(mux);
}

Bytes WithWebpExif(const Bytes& webp, int orientation, bool jpegHeader) {
  const WebPData data = {webp.data(), webp.size()};
  WebPMux* mux = WebPMuxCreate(&data, 1);
  if (!mux) throw std::runtime_error("libwebp's mux could not read the file");
  Bytes tiff = jpegHeader ? Bytes{'E', 'x', 'i', 'f', 0, 0} : Bytes{};
  const Bytes structure = ExifTiff(orientation);
  tiff.insert(tiff.end(), structure.begin(), structure.end());
  const WebPData exif = {tiff.data(), tiff.size()};
  if (WebPMuxSetChunk(mux, "EXIF", &exif, 1) != WEBP_MUX_OK) {
    WebPMuxDelete(mux);
    throw std::runtime_error("libwebp's mux refused the EXIF chunk");
  }
  return Assemble(mux);
}

Bytes WebpHeaderOnly(std::uint32_t width, std::uint32_t height) {
  auto le = [](Bytes& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  Bytes out = {'R', 'I', 'F', 'F'};
  le(out, 4 + 8 + 10, 4);
  out.insert(out.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'});
  le(out, 10, 4);
  out.insert(out.end(), {0x02, 0, 0, 0});  // animation
  le(out, width - 1, 3);
  le(out, height - 1, 3);
  return out;
}

}  // namespace kestrum::test
