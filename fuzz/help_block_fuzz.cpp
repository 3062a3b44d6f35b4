// Fuzz target for Table 1's help blocks: two random help texts copied over a
// random earlier image. Checks that nothing outside the samples (bytes
// 0-127) and the help blocks (3072-4095) changes, and that each block follows
// the copy rules: empty text leaves the block alone; otherwise up to 512 bytes
// byte for byte from the block start, then a zero byte if it is still inside
// the image; bytes behind the zero byte keep their earlier content.
//
// Input: n0 and n1 as two little-endian 16-bit counts, then n0 bytes of help
// text 0, n1 bytes of help text 1 (each cut short where the input ends), and
// the rest as a pattern repeated over the earlier image (0xFF when empty).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "generation/tables.h"

namespace {

constexpr std::size_t kImage = 4096;
constexpr std::size_t kSamplesEnd = 128;
constexpr std::size_t kBlock0 = 3072;
constexpr std::size_t kBlock1 = 3584;
constexpr std::size_t kBlock = 512;

using Image = kestrum::TableImage;

[[noreturn]] void Fail(const char* what, std::size_t at) {
  std::fprintf(stderr, "help_block_fuzz: %s (byte %zu)\n", what, at);
  std::abort();
}

struct Input {
  std::string text0, text1;
  std::unique_ptr<Image> earlier = std::make_unique<Image>();
};

Input Split(const std::uint8_t* data, std::size_t size) {
  Input in;
  std::size_t pos = 0;
  auto count = [&] {
    std::size_t n = 0;
    if (pos < size) n |= data[pos++];
    if (pos < size) n |= static_cast<std::size_t>(data[pos++]) << 8;
    return n;
  };
  const std::size_t n0 = count();
  const std::size_t n1 = count();
  auto take = [&](std::size_t n) {
    n = std::min(n, size - pos);
    std::string s(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return s;
  };
  in.text0 = take(n0);
  in.text1 = take(n1);
  const std::size_t rest = size - pos;
  for (std::size_t i = 0; i < kImage; ++i) (*in.earlier)[i] = rest ? data[pos + i % rest] : 0xFF;
  return in;
}

// The block rule as the model sees it, applied to a plain copy of the image.
void ModelCopy(Image& image, std::size_t start, const std::string& text) {
  if (text.empty()) return;
  const std::size_t m = std::min(text.size(), kBlock);
  for (std::size_t i = 0; i < m; ++i) image[start + i] = static_cast<std::uint8_t>(text[i]);
  if (start + m < kImage) image[start + m] = 0;
}

void ExpectEqual(const Image& got, const Image& want, const char* what) {
  for (std::size_t i = 0; i < kImage; ++i)
    if (got[i] != want[i]) Fail(what, i);
}

// Table 1's samples on their own, to tell that they depend on nothing else.
const Image& ReferenceSamples() {
  static const std::unique_ptr<Image> samples = [] {
    auto image = std::make_unique<Image>();
    image->fill(0);
    kestrum::MakeTable1(*image, "", "");
    return image;
  }();
  return *samples;
}

// Rules that a mistaken model could share with the product, checked directly.
void CheckBlockDirectly(const Image& got, const Image& earlier, std::size_t start,
                        const std::string& text, const std::string* nextText) {
  const std::size_t m = std::min(text.size(), kBlock);
  for (std::size_t i = 0; i < m; ++i)
    if (got[start + i] != static_cast<std::uint8_t>(text[i])) Fail("text not copied", start + i);
  if (text.empty()) {
    for (std::size_t i = start; i < start + kBlock; ++i)
      if (got[i] != earlier[i]) Fail("an empty text changed its block", i);
    return;
  }
  if (m < kBlock) {
    if (got[start + m] != 0) Fail("no zero byte behind the text", start + m);
    for (std::size_t i = start + m + 1; i < start + kBlock; ++i)
      if (got[i] != earlier[i]) Fail("bytes behind the zero byte changed", i);
  } else if (start == kBlock0 && nextText && nextText->empty()) {
    // A full block 0 puts its zero byte on block 1's first byte; an empty
    // help text 1 leaves the rest of block 1 alone.
    if (got[kBlock1] != 0) Fail("no zero byte on block 1's first byte", kBlock1);
    for (std::size_t i = kBlock1 + 1; i < kImage; ++i)
      if (got[i] != earlier[i]) Fail("an empty help text 1 changed its block", i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = Split(data, size);
  const Image& earlier = *in.earlier;

  // MakeTable1: samples, then block 0 from help text 0, then block 1 from help text 1.
  auto got = std::make_unique<Image>(earlier);
  kestrum::MakeTable1(*got, in.text0, in.text1);
  auto want = std::make_unique<Image>(earlier);
  std::copy_n(ReferenceSamples().begin(), kSamplesEnd, want->begin());
  ModelCopy(*want, kBlock0, in.text0);
  ModelCopy(*want, kBlock1, in.text1);
  ExpectEqual(*got, *want, "MakeTable1 differs from the model");
  for (std::size_t i = kSamplesEnd; i < kBlock0; ++i)
    if ((*got)[i] != earlier[i]) Fail("MakeTable1 wrote between the samples and the blocks", i);
  const bool block0Spills = in.text0.size() >= kBlock;
  if (!block0Spills || !in.text1.empty())
    CheckBlockDirectly(*got, earlier, kBlock1, in.text1, nullptr);
  if (!block0Spills || in.text1.empty())
    CheckBlockDirectly(*got, earlier, kBlock0, in.text0, &in.text1);

  // CopyHelpBlock alone, into either block: nothing outside that block and
  // the one byte behind it changes.
  const std::size_t start = ((in.text0.size() ^ in.text1.size()) & 1) ? kBlock1 : kBlock0;
  auto one = std::make_unique<Image>(earlier);
  kestrum::CopyHelpBlock(*one, start, in.text0);
  auto oneWant = std::make_unique<Image>(earlier);
  ModelCopy(*oneWant, start, in.text0);
  ExpectEqual(*one, *oneWant, "CopyHelpBlock differs from the model");
  for (std::size_t i = 0; i < kImage; ++i) {
    const bool inBlock = i >= start && i <= start + kBlock;
    if (!inBlock && (*one)[i] != earlier[i]) Fail("CopyHelpBlock wrote outside its block", i);
  }
  CheckBlockDirectly(*one, earlier, start, in.text0, nullptr);
  return 0;
}
