// PNG, JPEG and GIF on Windows through the system's Windows Imaging
// Component. Before WIC sees the data (some of its decoders decode whole as
// soon as they are handed the stream), the file's header is judged against
// the limits, and a PNG's compressed data against what its picture can
// hold. Any error WIC reports refuses the picture as damaged, naming the
// cause. Pixels come as 32bppBGRA, the one format every WIC decoder converts
// to. A large JPEG is decoded at a reduced scale where the decoder offers
// IWICBitmapSourceTransform, else whole. The EXIF orientation comes from
// WIC's metadata query reader, or from the file's own bytes where the
// reader has none (Wine's has none for JPEG's APP1).
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/little_endian.h"
#include "picture/decoders.h"
#include "picture/orientation.h"
#include "picture/png_bomb.h"

namespace kestrum {

namespace {

// IWICBitmapSourceTransform, which mingw-w64's wincodec.h lacks: declared
// from its documented IID and method order.
const IID kIidBitmapSourceTransform = {
    0x3B16811B, 0x6A43, 0x4EC9, {0xB7, 0x13, 0x3D, 0x5A, 0x0C, 0x13, 0xB9, 0x40}};
struct BitmapSourceTransform : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                               WICPixelFormatGUID* format,
                                               WICBitmapTransformOptions transform, UINT stride,
                                               UINT bufferSize, BYTE* buffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
  virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform,
                                                         BOOL* supported) = 0;
};

// Owns one COM interface pointer.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** put() { return &p_; }
  void** putVoid() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// COM on each thread that decodes, once, for the thread's life (a batch
// decodes on several threads).
bool ComReady() {
  thread_local const HRESULT initialised = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  return SUCCEEDED(initialised) || initialised == RPC_E_CHANGED_MODE;
}

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// What an error of WIC's means, in words, with its code.
std::string CauseOf(HRESULT hr) {
  struct Meaning {
    HRESULT hr;
    const char* text;
  };
  static const Meaning kMeanings[] = {
      {WINCODEC_ERR_BADIMAGE, "its image data are bad"},
      {WINCODEC_ERR_BADHEADER, "its header is bad"},
      {WINCODEC_ERR_BADSTREAMDATA, "its data are bad"},
      {WINCODEC_ERR_STREAMREAD, "its data end early"},
      {WINCODEC_ERR_FRAMEMISSING, "it holds no picture"},
      {WINCODEC_ERR_UNKNOWNIMAGEFORMAT, "the system's decoder cannot read it"},
      {WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT, "its kind of pixels cannot be read"},
      {WINCODEC_ERR_IMAGESIZEOUTOFRANGE, "its size is out of range"},
      {E_FAIL, "the system's decoder failed on it"},
  };
  for (const Meaning& m : kMeanings)
    if (m.hr == hr) return std::string(m.text) + "; WIC error " + Hex(hr);
  return "WIC error " + Hex(hr);
}

Decoded WicFailure(HRESULT hr) {
  if (hr == E_OUTOFMEMORY) return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  return Damaged(CauseOf(hr));
}

// What the file's own bytes say before any decoder runs: its size, and
// where its EXIF data are. found is false when the header is not there.
struct Header {
  bool found = false;
  long long width = 0, height = 0;
  int bytesPerPixel = 4;               // eight for 16-bit samples, as the limits count them
  int bitDepth = 8, channels = 4;      // PNG's, for the check of its compressed data
  const std::uint8_t* exif = nullptr;  // JPEG: the APP1 contents; PNG: the eXIf chunk's
  std::size_t exifSize = 0;
};

bool IsStartOfFrame(std::uint8_t marker) {
  // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The JPEG's segments up to its frame header: the size, and the first APP1
// that holds EXIF data.
Header JpegHeader(const std::uint8_t* data, std::size_t size) {
  Header header;
  std::size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return header;
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // a fill byte
      ++at;
      continue;
    }
    const std::size_t length = LoadBE16(data + at + 2);
    if (length < 2 || length > size - at - 2) return header;
    const std::uint8_t* body = data + at + 4;
    if (marker == 0xE1 && !header.exif && length >= 8 && std::memcmp(body, "Exif\0\0", 6) == 0) {
      header.exif = body;
      header.exifSize = length - 2;
    }
    if (IsStartOfFrame(marker)) {
      if (length < 7) return header;
      header.height = LoadBE16(body + 1);
      header.width = LoadBE16(body + 3);
      header.found = true;
      return header;
    }
    if (marker == 0xDA) return header;  // a scan before any frame header
    at += 2 + length;
  }
  return header;
}

// The PNG's header chunk and its eXIf chunk, before the pixel data.
Header PngHeader(const std::uint8_t* data, std::size_t size) {
  Header header;
  constexpr std::size_t kSignature = 8, kChunkOverhead = 12;
  if (size < kSignature + kChunkOverhead + 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return header;
  header.width = LoadBE32(data + 16);
  header.height = LoadBE32(data + 20);
  header.bitDepth = data[24];
  if (header.bitDepth == 16) header.bytesPerPixel = 8;
  // Samples a pixel by colour type: grey, -, RGB, palette, grey and alpha, -, RGBA.
  static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  header.channels = data[25] < 7 && kChannels[data[25]] ? kChannels[data[25]] : 4;
  header.found = true;
  for (std::size_t at = kSignature; size - at >= kChunkOverhead;) {
    const std::uint32_t length = LoadBE32(data + at);
    if (length > size - at - kChunkOverhead) break;
    const std::uint8_t* type = data + at + 4;
    if (std::memcmp(type, "eXIf", 4) == 0) {
      header.exif = data + at + 8;
      header.exifSize = length;
    }
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
    at += kChunkOverhead + length;
  }
  return header;
}

// The GIF's logical screen.
Header GifHeader(const std::uint8_t* data, std::size_t size) {
  Header header;
  if (size < 10) return header;
  header.width = LoadLE16(data + 6);
  header.height = LoadLE16(data + 8);
  header.found = true;
  return header;
}

// The orientation as WIC's metadata reader gives it, 0 when it has none.
int QueriedOrientation(IWICBitmapFrameDecode* frame, const wchar_t* query) {
  ComPtr<IWICMetadataQueryReader> reader;
  if (FAILED(frame->GetMetadataQueryReader(reader.put()))) return 0;
  PROPVARIANT value;
  ::PropVariantInit(&value);
  int orientation = 0;
  if (SUCCEEDED(reader->GetMetadataByName(query, &value)) && value.vt == VT_UI2 &&
      value.uiVal >= 1 && value.uiVal <= 8)
    orientation = value.uiVal;
  ::PropVariantClear(&value);
  return orientation;
}

int OrientationOf(PictureFormat format, IWICBitmapFrameDecode* frame, const Header& header) {
  if (format == PictureFormat::kGif) return 1;
  if (format == PictureFormat::kJpeg) {
    const int queried = QueriedOrientation(frame, L"/app1/ifd/{ushort=274}");
    if (queried) return queried;
    return header.exif ? JpegExifOrientation(header.exif, header.exifSize) : 1;
  }
  return header.exif ? ExifOrientation(header.exif, header.exifSize) : 1;
}

// BGRA rows into the picture's RGB or RGBA, in place: four channels only
// when some pixel is not opaque.
void FromBgra(Picture& picture) {
  std::vector<std::uint8_t>& px = picture.pixels;
  const std::size_t pixels = px.size() / 4;
  bool opaque = true;
  for (std::size_t i = 0; i < pixels; ++i) {
    std::swap(px[4 * i], px[4 * i + 2]);
    opaque = opaque && px[4 * i + 3] == 255;
  }
  picture.channels = 4;
  if (!opaque) return;
  for (std::size_t i = 0; i < pixels; ++i)
    std::memmove(&px[3 * i], &px[4 * i], 3);  // forward: never overtakes what it reads
  px.resize(pixels * 3);
  picture.channels = 3;
}

// The smallest size a JPEG decoder's DCT scaling gives that still serves
// the request: 1/8, 1/4, 1/2, else the full size.
void ScaledSize(const DecodeRequest& request, UINT width, UINT height, int orientation, UINT* w,
                UINT* h) {
  *w = width;
  *h = height;
  if (request.minWidth <= 0 && request.minHeight <= 0) return;
  for (UINT denominator : {8u, 4u, 2u}) {
    const UINT sw = (width + denominator - 1) / denominator;
    const UINT sh = (height + denominator - 1) / denominator;
    if (ReducedSizeServes(request, static_cast<int>(sw), static_cast<int>(sh), orientation)) {
      *w = sw;
      *h = sh;
      return;
    }
  }
}

// The frame at a reduced scale through the decoder's own transform; false
// (nothing changed) when it offers none or none that serves.
bool CopyScaled(IWICBitmapFrameDecode* frame, const DecodeRequest& request, UINT width, UINT height,
                int orientation, Picture& picture, HRESULT* failure) {
  UINT w = 0, h = 0;
  ScaledSize(request, width, height, orientation, &w, &h);
  if (w == width && h == height) return false;
  ComPtr<BitmapSourceTransform> transform;
  if (FAILED(frame->QueryInterface(kIidBitmapSourceTransform, transform.putVoid()))) return false;
  if (FAILED(transform->GetClosestSize(&w, &h)) || w == 0 || h == 0 || w > width || h > height ||
      !ReducedSizeServes(request, static_cast<int>(w), static_cast<int>(h), orientation))
    return false;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(transform->GetClosestPixelFormat(&format)) ||
      !IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA))
    return false;
  picture.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  const HRESULT hr =
      transform->CopyPixels(nullptr, w, h, &format, WICBitmapTransformRotate0, w * 4,
                            static_cast<UINT>(picture.pixels.size()), picture.pixels.data());
  if (FAILED(hr)) {
    *failure = hr;
    return true;
  }
  picture.width = static_cast<int>(w);
  picture.height = static_cast<int>(h);
  return true;
}

HRESULT CopyWhole(IWICBitmapFrameDecode* frame, UINT width, UINT height, Picture& picture) {
  ComPtr<IWICBitmapSource> converted;
  HRESULT hr = ::WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, converted.put());
  if (FAILED(hr)) return hr;
  picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  hr = converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.pixels.size()),
                             picture.pixels.data());
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  return hr;
}

Decoded DecodeWithWic(PictureFormat format, const std::uint8_t* data, std::size_t size,
                      const DecodeRequest& request) {
  const Header header = format == PictureFormat::kJpeg  ? JpegHeader(data, size)
                        : format == PictureFormat::kPng ? PngHeader(data, size)
                                                        : GifHeader(data, size);
  if (!header.found) return Damaged("its header is missing or cut short");
  std::string tooLarge =
      CheckPictureSize(header.width, header.height, header.bytesPerPixel, request.limits);
  if (!tooLarge.empty()) return Refusal(PictureError::kTooLarge, tooLarge);
  if (format == PictureFormat::kPng) {
    const std::string bomb = PngDataBeyondPicture(
        data, size, static_cast<std::uint32_t>(header.width),
        static_cast<std::uint32_t>(header.height), header.bitDepth, header.channels);
    if (!bomb.empty()) return Damaged(bomb);
  }
  if (!ComReady()) return Damaged("the system's imaging component could not be started");

  const GUID& container = format == PictureFormat::kJpeg  ? GUID_ContainerFormatJpeg
                          : format == PictureFormat::kPng ? GUID_ContainerFormatPng
                                                          : GUID_ContainerFormatGif;
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, factory.putVoid());
  if (FAILED(hr)) return Damaged("the system's imaging component is missing; " + CauseOf(hr));
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(hr = factory->CreateStream(stream.put())) ||
      FAILED(hr =
                 stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
      FAILED(hr = factory->CreateDecoder(container, nullptr, decoder.put())) ||
      FAILED(hr = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(hr = decoder->GetFrame(0, frame.put())))
    return WicFailure(hr);

  UINT width = 0, height = 0;
  if (FAILED(hr = frame->GetSize(&width, &height))) return WicFailure(hr);
  tooLarge = CheckPictureSize(width, height, header.bytesPerPixel, request.limits);
  if (!tooLarge.empty()) return Refusal(PictureError::kTooLarge, tooLarge);

  Decoded result;
  Picture& picture = result.picture;
  picture.fullWidth = static_cast<int>(width);
  picture.fullHeight = static_cast<int>(height);
  picture.orientation = OrientationOf(format, frame.get(), header);
  try {
    HRESULT scaledFailure = S_OK;
    const bool scaled =
        format == PictureFormat::kJpeg && CopyScaled(frame.get(), request, width, height,
                                                     picture.orientation, picture, &scaledFailure);
    hr = scaled ? scaledFailure : CopyWhole(frame.get(), width, height, picture);
    if (FAILED(hr)) return WicFailure(hr);
    FromBgra(picture);
  } catch (const std::bad_alloc&) {
    return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  }
  return result;
}

}  // namespace

Decoded DecodeWicPng(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  return DecodeWithWic(PictureFormat::kPng, data, size, request);
}

Decoded DecodeWicJpeg(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  return DecodeWithWic(PictureFormat::kJpeg, data, size, request);
}

Decoded DecodeWicGif(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  return DecodeWithWic(PictureFormat::kGif, data, size, request);
}

}  // namespace kestrum
