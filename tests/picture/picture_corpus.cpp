// Writes the pictures of the picture tests as files, for the comparison of
// the Linux and Windows builds' tables (tests/cli/same_tables_test.sh):
//   DIR/sound/    pictures of every format read, and TGA, refused: several
//                 sizes (the frame's own, smaller, larger, odd), alpha,
//                 16-bit samples, orientations, GIF and WebP frames on a
//                 larger screen;
//   DIR/damaged/  a PNG, a JPEG, a GIF and a WebP (lossy and lossless) cut
//                 at many lengths and with single bits flipped all over.
//   picture_corpus DIR
// With --limits, instead: DIR/hostile/ (bombs and false claims, each to be
// refused quickly in little memory) and DIR/at-limit/ (8192 x 8192 pictures,
// 256 MiB decoded, and PHOTO scaled to 8000 x 8000 as a JPEG, to be
// converted), for tests/cli/wine_limits_test.sh.
//   picture_corpus --limits DIR PHOTO
#include <cstdio>
#include <string>

#include "picture/decode.h"
#include "tests/picture/hostile_files.h"
#include "tests/support/picture_fixture.h"

namespace kestrum::test {
namespace {

// Smooth gradients crossed by hard colour edges (where decoders part if
// they upsample chroma or resample differently).
Rgba Colour(int x, int y, int width, int height) {
  const bool bar = (x / 7 + y / 5) % 3 == 0;
  const auto g = [](int v, int n) {
    return static_cast<std::uint8_t>(v * 255 / (n > 1 ? n - 1 : 1));
  };
  if (bar) return {255, static_cast<std::uint8_t>(20 + x % 40), 16, 255};
  return {g(x, width), g(y, height), static_cast<std::uint8_t>((x * y) & 0xFF),
          static_cast<std::uint8_t>(255 - g(x + y, width + height) / 2)};
}

Bytes RgbaOf(int width, int height, bool alpha) {
  return MakeRgba(width, height, [&](int x, int y) {
    Rgba c = Colour(x, y, width, height);
    if (!alpha) c.a = 255;
    return c;
  });
}

Bytes RgbOf(const Bytes& rgba) {
  Bytes rgb;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  return rgb;
}

int Write(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "picture_corpus: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

int Main(const std::string& dir) {
  int failed = 0;
  const std::string sound = dir + "/sound/", damaged = dir + "/damaged/";
  struct Size {
    int width, height;
  };
  for (const Size s : {Size{320, 256}, Size{100, 80}, Size{1000, 700}, Size{57, 301}}) {
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    const Bytes rgba = RgbaOf(s.width, s.height, true), opaque = RgbaOf(s.width, s.height, false);
    const Bytes rgb = RgbOf(opaque);
    failed +=
        Write(sound + "alpha-" + size + ".png", Encode(Encoding::kPng, s.width, s.height, rgba));
    failed += Write(sound + "rgb-" + size + ".png", MakePng(s.width, s.height, 8, 2, rgb));
    failed +=
        Write(sound + "bitmap-" + size + ".bmp", Encode(Encoding::kBmp, s.width, s.height, rgba));
    failed += Write(sound + "baseline-" + size + ".jpg", MakeJpeg(s.width, s.height, rgb, false));
    failed += Write(sound + "progressive-" + size + ".jpg", MakeJpeg(s.width, s.height, rgb, true));
    failed += Write(sound + "lossy-" + size + ".webp", MakeWebp(s.width, s.height, opaque, false));
    failed += Write(sound + "lossless-" + size + ".webp", MakeWebp(s.width, s.height, rgba, true));
    failed += Write(sound + "gif-" + size + ".gif", MakeGif(s.width, s.height, 2));
  }
  const Bytes small = RgbaOf(90, 60, true), smallRgb = RgbOf(RgbaOf(90, 60, false));
  // Frames on a larger screen or canvas, later frames behind them.
  failed += Write(sound + "gif-frame-on-screen.gif", MakeGif(90, 60, -1, 13, 7, 200, 150, true));
  failed += Write(sound + "webp-animated.webp", MakeAnimatedWebp(200, 150, 14, 8, 90, 60, small));
  // Orientations, 16-bit samples.
  failed +=
      Write(sound + "turned-6.png", MakePng(90, 60, 8, 2, smallRgb, PngChunk("eXIf", ExifTiff(6))));
  failed += Write(sound + "turned-8.jpg",
                  InsertAfterStart(MakeJpeg(90, 60, smallRgb, false), ExifSegment(8)));
  failed += Write(sound + "turned-5.webp", WithWebpExif(MakeWebp(90, 60, small, true), 5));
  Bytes deep;
  for (int i = 0; i < 333 * 222; ++i)
    deep.insert(deep.end(), {static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i * 7)});
  failed += Write(sound + "grey-16bit.png", MakePng(333, 222, 16, 0, deep));
  failed += Write(sound + "picture.tga", Encode(Encoding::kTga, 90, 60, small));
  // Renamed by the comparison into names in Latin, Cyrillic and Han script
  // (this program's file calls take the system code page's names).
  failed += Write(sound + "script-latin.png", Encode(Encoding::kPng, 90, 60, small));
  failed += Write(sound + "script-cyrillic.jpg", MakeJpeg(90, 60, smallRgb, false));
  failed += Write(sound + "script-han.gif", MakeGif(90, 60, -1));

  struct Base {
    const char* name;
    Bytes file;
  };
  const Base bases[] = {
      {"png", MakePng(64, 48, 8, 2, RgbOf(RgbaOf(64, 48, false)))},
      {"jpg", MakeJpeg(64, 48, RgbOf(RgbaOf(64, 48, false)), false)},
      {"gif", MakeGif(64, 48, -1)},
      {"lossy.webp", MakeWebp(64, 48, RgbaOf(64, 48, false), false)},
      {"lossless.webp", MakeWebp(64, 48, RgbaOf(64, 48, true), true)},
  };
  for (const Base& b : bases) {
    const std::size_t size = b.file.size();
    for (int i = 1; i <= 24; ++i) {
      const std::size_t keep = size * i / 25;
      failed += Write(
          damaged + "cut-" + std::to_string(keep) + "-of-" + std::to_string(size) + "." + b.name,
          Bytes(b.file.begin(), b.file.begin() + static_cast<std::ptrdiff_t>(keep)));
    }
    for (int i = 0; i < 40; ++i) {
      Bytes flipped = b.file;
      const std::size_t at = 8 + (size - 9) * static_cast<std::size_t>(i) / 39;
      flipped[at] ^= static_cast<std::uint8_t>(1u << (i % 8));
      failed += Write(
          damaged + "flip-" + std::to_string(at) + "-bit-" + std::to_string(i % 8) + "." + b.name,
          flipped);
    }
  }
  return failed == 0 ? 0 : 1;
}

// The photo decoded, scaled to side x side by taking the nearest pixel (its
// detail stays a photo's), as a baseline JPEG.
Bytes ScaledPhoto(const std::string& path, int side) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  Bytes file;
  std::uint8_t block[1 << 16];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
    file.insert(file.end(), block, block + n);
  std::fclose(f);
  const Decoded photo = DecodePicture(file.data(), file.size(), Rgb{});
  if (photo.error != PictureError::kNone) return {};
  const Picture& p = photo.picture;
  Bytes rgb(static_cast<std::size_t>(side) * side * 3);
  for (int y = 0; y < side; ++y) {
    const std::uint8_t* row =
        &p.pixels[static_cast<std::size_t>(static_cast<long long>(y) * p.height / side) * p.width *
                  3];
    for (int x = 0; x < side; ++x) {
      const std::uint8_t* from =
          row + static_cast<std::size_t>(static_cast<long long>(x) * p.width / side) * 3;
      std::uint8_t* to = &rgb[(static_cast<std::size_t>(y) * side + x) * 3];
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
  }
  return MakeJpeg(side, side, rgb, false);
}

int Limits(const std::string& dir, const std::string& photoPath) {
  int failed = 0;
  const std::string hostile = dir + "/hostile/", large = dir + "/at-limit/";
  Bytes claims(54, 0);  // 8192 x 8192 pixels claimed, none there
  claims[0] = 'B', claims[1] = 'M', claims[10] = 54, claims[14] = 40, claims[26] = 1;
  claims[28] = 24;
  claims[19] = claims[23] = 0x20;
  failed += Write(hostile + "png-bomb.png", PngBomb());
  failed += Write(hostile + "empty-scans.jpg", ProgressiveBomb(false));
  failed += Write(hostile + "many-scans.jpg", ProgressiveBomb(true));
  failed += Write(hostile + "claims.bmp", claims);
  failed += Write(hostile + "claims.webp", WebpHeaderOnly(16384, 4096));
  failed += Write(hostile + "too-large.webp", WebpHeaderOnly(16384, 16384));
  const int side = 8192;
  const Bytes rgb = MakeRgb(side, side, [](int x, int y, int c) {
    return static_cast<std::uint8_t>(c == 0 ? x : c == 1 ? y : (x ^ y));
  });
  failed += Write(large + "large.png", MakePng(side, side, 8, 2, rgb));
  failed += Write(large + "large.jpg", MakeJpeg(side, side, rgb, true));
  const Bytes photo = ScaledPhoto(photoPath, 8000);
  if (photo.empty()) {
    std::fprintf(stderr, "picture_corpus: cannot read the photo %s\n", photoPath.c_str());
    return 1;
  }
  failed += Write(large + "photo-8000.jpg", photo);
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kestrum::test

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--limits")
    return kestrum::test::Limits(argv[2], argv[3]);
  if (argc != 2) {
    std::fprintf(
        stderr,
        "usage: picture_corpus DIR (with DIR/sound and DIR/damaged made)\n"
        "       picture_corpus --limits DIR PHOTO (with DIR/hostile and DIR/at-limit made)\n");
    return 2;
  }
  return kestrum::test::Main(argv[1]);
}
