// GIF through giflib: the first frame only, on its logical screen, with its
// transparent colour (from the graphics control extension before it) and
// the screen outside the frame transparent. Reading stops after that frame;
// data ending inside it, or a defective code stream, refuse the picture.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "picture/decoders.h"
#include "picture/row_output.h"

namespace kestrum {

namespace {

// Giflib pulls bytes from a caller-owned buffer through a cursor, while DecodeGif walks the
// records up to the first image descriptor, keeping the transparent index met last. The screen
// size is checked before any record is read, the frame size before its line buffer is made. Each
// line is then decoded into that one buffer and painted, clipped, onto an RGBA canvas.
struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

// Stops at the end of the buffer: with 10 bytes left and 256 asked for, it copies 10, then 0 on
// the next call. Giflib treats a short count as a read failure.
int Read(GifFileType* gif, GifByteType* out, int length) {
  auto* s = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), s->size - s->at);
  std::memcpy(out, s->data + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

struct GifCloser {
  GifFileType* gif = nullptr;
  // Runs on every return path of DecodeGif; the pointer is null when opening failed.
  ~GifCloser() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

Decoded GifFailure(int error) {
  return Damaged(GifErrorString(error) ? GifErrorString(error) : "unknown error");
}

}  // namespace

Decoded DecodeGif(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  Source source{data, size, 0};
  int error = 0;
  GifCloser file;
  file.gif = DGifOpen(&source, Read, &error);
  if (!file.gif) return GifFailure(error);
  GifFileType* gif = file.gif;
  std::string tooLarge = CheckPictureSize(gif->SWidth, gif->SHeight, 4, request.limits);
  if (!tooLarge.empty()) return Refusal(PictureError::kTooLarge, tooLarge);

  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return GifFailure(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return Damaged("it holds no picture");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return GifFailure(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
          transparent = control.TransparentColor;
      }
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return GifFailure(gif->Error);
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (DGifGetImageDesc(gif) == GIF_ERROR) return GifFailure(gif->Error);
  const GifImageDesc& frame = gif->Image;
  tooLarge = CheckPictureSize(frame.Width, frame.Height, 4, request.limits);
  if (!tooLarge.empty()) return Refusal(PictureError::kTooLarge, tooLarge);
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours) return Damaged("it has no colour table");

  Decoded result;
  RowOutput out(request, &result.picture);
  RowsShape shape;
  shape.width = shape.fullWidth = gif->SWidth;
  shape.height = shape.fullHeight = gif->SHeight;
  shape.channels = 4;
  if (!out.Begin(shape)) return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  const long long screenWidth = gif->SWidth, screenHeight = gif->SHeight;
  // Screen row y: transparent, with frame line `line` drawn over it (none when null).
  int screenRow = 0;
  auto put = [&](const GifPixelType* line) {
    std::uint8_t* row = out.Next();
    std::memset(row, 0, out.stride());
    for (int x = 0; line && x < frame.Width; ++x) {
      const long long screenX = static_cast<long long>(frame.Left) + x;
      if (screenX >= screenWidth) break;
      const int index = line[x];
      if (index == transparent) continue;
      std::uint8_t* p = row + screenX * 4;
      if (index < colours->ColorCount) {
        const GifColorType& c = colours->Colors[index];
        p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue;
      } else {
        p[0] = p[1] = p[2] = 0;
      }
      p[3] = 255;
    }
    out.Put();
    ++screenRow;
  };
  const std::size_t width = static_cast<std::size_t>(frame.Width);
  if (frame.Interlace) {
    // The passes fill lines all over the frame: its colour indexes are held
    // whole (a byte a pixel), then drawn in order.
    std::vector<GifPixelType> lines(width * static_cast<std::size_t>(frame.Height));
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < frame.Height; y += kStep[pass])
        if (DGifGetLine(gif, &lines[width * y], frame.Width) == GIF_ERROR)
          return GifFailure(gif->Error);
    while (screenRow < screenHeight) {
      const long long y = screenRow - static_cast<long long>(frame.Top);
      put(y >= 0 && y < frame.Height ? &lines[width * static_cast<std::size_t>(y)] : nullptr);
    }
    return result;
  }
  // Lines go out as they are read, the screen's rows above and below the frame around them;
  // lines below the screen are still read, so that damage there refuses the picture.
  std::vector<GifPixelType> line(width);
  for (int y = 0; y < frame.Height; ++y) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return GifFailure(gif->Error);
    const long long wanted = static_cast<long long>(frame.Top) + y;
    if (wanted >= screenHeight) continue;
    while (screenRow < wanted) put(nullptr);
    put(line.data());
  }
  while (screenRow < screenHeight) put(nullptr);
  return result;
}

namespace {

bool RecogniseGif(const std::uint8_t* data, std::size_t size) {
  return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

}  // namespace

const PictureDecoder kGifDecoder = {PictureFormat::kGif, "GIF", "gif", RecogniseGif, DecodeGif};

}  // namespace kestrum
