// JPEG through libjpeg-turbo's libjpeg API. Every warning that means lost
// or guessed pixels (data ending early, a corrupt scan) refuses the picture
// as an error does; progressive scans are capped; the decoder's memory is
// bounded. CMYK and YCCK pictures are converted to RGB, Adobe's inverted
// ones included. A large photo is decoded at a reduced DCT scale, the
// smallest that still serves the request.
#include <cstdio>  // jpeglib.h needs FILE and size_t first
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "picture/decoders.h"
#include "picture/orientation.h"
#include "picture/row_output.h"

namespace kestrum {

namespace {

constexpr int kDctScale = 8;  // scale_num over 8

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 64];
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

// Warnings (level -1) that leave every pixel as stored: a newer JFIF
// version, an Adobe transform code the decoder does not know (it decides by
// the components), a damaged ICC profile. Every other warning refuses.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // traces
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC) return;
  OnError(cinfo);
}

struct Progress {
  jpeg_progress_mgr pub;
  int maxScans;
};

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  auto* p = reinterpret_cast<Progress*>(cinfo->progress);
  if (d->input_scan_number <= p->maxScans) return;
  auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(e->message, sizeof e->message, "more than %d progressive scans", p->maxScans);
  std::longjmp(e->jump, 1);
}

struct Decompressor {
  jpeg_decompress_struct cinfo;
  ErrorManager error;
  Progress progress;
  Decompressor() {
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&progress, 0, sizeof progress);
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = OnError;
    error.pub.emit_message = OnMessage;
    error.message[0] = 0;
    jpeg_create_decompress(&cinfo);
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
};

int OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1) {
      const int o = JpegExifOrientation(m->data, m->data_length);
      if (o != 1) return o;
    }
  return 1;
}

// The number of scans (start-of-scan markers) in the file, counted on its
// bytes before anything is decoded: the entropy-coded data after each one
// run to the next marker that is neither a stuffed zero nor a restart.
// *ended says whether the walk came to the end-of-image marker.
long long CountScans(const std::uint8_t* data, std::size_t size, bool* ended) {
  long long scans = 0;
  std::size_t at = 2;
  *ended = false;
  while (at + 1 < size) {
    if (data[at] != 0xFF) return scans;  // not a marker: the decoder will say so
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // a fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0xD9) {  // end of image
      *ended = true;
      return scans;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (size - at < 2) return scans;
    at += static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
    if (marker != 0xDA) continue;
    ++scans;
    while (at + 1 < size &&
           !(data[at] == 0xFF && data[at + 1] != 0 && (data[at + 1] < 0xD0 || data[at + 1] > 0xD7)))
      ++at;
  }
  return scans;
}

int ScansAllowed(const jpeg_decompress_struct& cinfo, const PictureLimits& limits) {
  const unsigned long long pixels =
      static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height;
  const unsigned long long work = (1ULL << 30) / std::max(1ULL, pixels);
  return static_cast<int>(
      std::clamp<unsigned long long>(work, static_cast<unsigned long long>(limits.minScans),
                                     static_cast<unsigned long long>(limits.maxScans)));
}

// CMYK as libjpeg gives it: Adobe's files store the inks inverted.
void CmykToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int i = 0; i < 3; ++i) {
      const unsigned c = inverted ? cmyk[i] : 255u - cmyk[i];
      rgb[i] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
  }
}

// The decoding proper; libjpeg's long jumps land here. Nothing with a
// destructor is made between the setjmp and the last call into libjpeg.
bool Run(Decompressor& d, const std::uint8_t* data, std::size_t size, const DecodeRequest& request,
         RowOutput& out, Decoded* result, std::vector<std::uint8_t>* cmykRow) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  Picture& picture = result->picture;
  if (setjmp(d.error.jump)) return false;
  cinfo.mem->max_memory_to_use =
      static_cast<long>(std::min<std::size_t>(request.limits.maxDecoderMemory, 0x7FFFFFFF));
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) ERREXIT(&cinfo, JERR_NO_IMAGE);
  picture.orientation = OrientationOf(cinfo);
  const bool swap = request.orient && SwapsSides(picture.orientation);
  {
    const long long w = cinfo.image_width, h = cinfo.image_height;
    const std::string tooLarge = CheckPictureSize(swap ? h : w, swap ? w : h, 4, request.limits);
    if (!tooLarge.empty()) {
      *result = Refusal(PictureError::kTooLarge, tooLarge);
      return true;
    }
  }
  d.progress.maxScans = ScansAllowed(cinfo, request.limits);
  if (cinfo.progressive_mode) {
    bool ended = false;
    if (CountScans(data, size, &ended) > d.progress.maxScans) {
      *result = Damaged("more than " + std::to_string(d.progress.maxScans) + " progressive scans");
      return true;
    }
    // libjpeg holds the whole picture's coefficients for a progressive file:
    // one cut short is refused before they take their memory.
    if (!ended) {
      *result = Damaged("its data end before the end of the picture");
      return true;
    }
  }
  // The decoder counts them too, as it reads them.
  d.progress.pub.progress_monitor = OnProgress;
  cinfo.progress = &d.progress.pub;

  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGB;
  cinfo.scale_denom = kDctScale;
  for (int num = 1; num <= kDctScale; ++num) {
    cinfo.scale_num = static_cast<unsigned>(num);
    jpeg_calc_output_dimensions(&cinfo);
    if (num == kDctScale ||
        ReducedSizeServes(request, static_cast<int>(cinfo.output_width),
                          static_cast<int>(cinfo.output_height), picture.orientation))
      break;
  }
  jpeg_start_decompress(&cinfo);
  const JDIMENSION width = cinfo.output_width, height = cinfo.output_height;
  RowsShape shape;
  shape.width = static_cast<int>(width);
  shape.height = static_cast<int>(height);
  shape.fullWidth = static_cast<int>(cinfo.image_width);
  shape.fullHeight = static_cast<int>(cinfo.image_height);
  shape.orientation = picture.orientation;
  if (!out.Begin(shape)) {
    *result = Refusal(PictureError::kOutOfMemory, "Out of memory.");
    return true;
  }
  if (cmyk) cmykRow->resize(static_cast<std::size_t>(width) * 4);
  // Row by row whatever the file: a progressive one is held by libjpeg
  // itself, as coefficients, within its memory bound.
  while (cinfo.output_scanline < height) {
    std::uint8_t* row = out.Next();
    JSAMPROW target = cmyk ? cmykRow->data() : row;
    if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) ERREXIT(&cinfo, JERR_INPUT_EOF);
    if (cmyk) CmykToRgb(cmykRow->data(), row, width, cinfo.saw_Adobe_marker);
    out.Put();
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

Decoded DecodeJpeg(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  Decompressor d;
  Decoded result;
  std::vector<std::uint8_t> cmykRow;
  RowOutput out(request, &result.picture);
  if (!Run(d, data, size, request, out, &result, &cmykRow)) {
    const int code = d.error.pub.msg_code;
    if (code == JERR_OUT_OF_MEMORY) return Refusal(PictureError::kOutOfMemory, "Out of memory.");
    if (code == JERR_NO_BACKING_STORE)
      return Refusal(PictureError::kTooLarge,
                     "decoding it would take more than the " +
                         std::to_string(request.limits.maxDecoderMemory >> 20) +
                         " MiB a decoder may use");
    return Damaged(d.error.message);
  }
  return result;
}

namespace {

bool RecogniseJpeg(const std::uint8_t* data, std::size_t size) {
  return size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

}  // namespace

const PictureDecoder kJpegDecoder = {PictureFormat::kJpeg, "JPEG", "jpg jpeg", RecogniseJpeg,
                                     DecodeJpeg};

}  // namespace kestrum
