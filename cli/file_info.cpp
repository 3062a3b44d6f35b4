// The table layout is checked against the core's own generators: a sample
// "is" a kind's (Table 0's, Table 1's) when it matches what the kind's record
// makes there. Counts say what they count: a byte is untouched only when it
// is 0xFF and none of the recognised samples and texts covers it.
#include "cli/file_info.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/byte_escape.h"
#include "base/crc32.h"
#include "bitmap/planar_image.h"
#include "cli/input_length.h"
#include "cli/printable.h"
#include "generation/table_kind.h"

namespace kestrum::cli {

namespace {

// Which bytes of a table file the recognised samples and texts account for.
using Covered = std::vector<bool>;

std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

std::string Crc32Line(const Bytes& bytes) {
  return "CRC-32: 0x" + Hex(Crc32(bytes.data(), bytes.size()), 8) + "\n";
}

bool AllFresh(const Bytes& bytes, std::size_t from, std::size_t to) {
  return std::all_of(&bytes[from], &bytes[0] + to,
                     [](std::uint8_t b) { return b == kFreshImageByte; });
}

void Cover(Covered& covered, std::size_t from, std::size_t to) {
  std::fill(covered.begin() + static_cast<std::ptrdiff_t>(from),
            covered.begin() + static_cast<std::ptrdiff_t>(to), true);
}

bool SampleMatches(const Bytes& bytes, const TableImage& expected, const SampleRun& run,
                   std::size_t k) {
  const std::size_t from = run.start + k * run.size;
  return std::equal(&expected[from], &expected[from + run.size], &bytes[from]);
}

std::string ByteRange(std::size_t from, std::size_t to) {
  return "bytes " + std::to_string(from) + "-" + std::to_string(to - 1);
}

// Each kind's samples as its generator writes them on a fresh image.
struct MadeKind {
  const TableKind* kind;
  TableImage image;
};

std::vector<MadeKind> MakeEveryKind() {
  std::vector<MadeKind> made;
  for (const TableKind& kind : TableKinds()) {
    made.push_back({&kind, {}});
    kind.make(made.back().image, "", "");
  }
  return made;
}

// "yes", "untouched (all 0xFF)", or "no" with how many samples of the run
// match the generator's; the matching samples count as covered.
std::string SamplesVerdict(const Bytes& bytes, const MadeKind& made, Covered& covered) {
  const SampleRun& run = made.kind->samples;
  if (AllFresh(bytes, run.start, run.End())) return "untouched (all 0xFF)";
  std::size_t matching = 0;
  for (std::size_t k = 0; k < run.count; ++k)
    if (SampleMatches(bytes, made.image, run, k)) {
      ++matching;
      Cover(covered, run.start + k * run.size, run.start + (k + 1) * run.size);
    }
  if (matching == run.count) return "yes";
  return "no (" + std::to_string(matching) + " of " + std::to_string(run.count) + " samples match)";
}

// The kinds whose samples reach into the block at start: a text there writes
// over them.
bool Reaches(const SampleRun& run, std::size_t start) {
  return run.start <= start && run.End() > start;
}

std::string HelpBlockLine(const Bytes& bytes, const HelpBlockRegion& block,
                          const std::vector<MadeKind>& made, Covered& covered) {
  const std::size_t start = block.start;
  const std::size_t end = start + block.size;
  std::string line =
      "Help block " + std::to_string(block.number) + " (" + ByteRange(start, end) + "): ";
  if (AllFresh(bytes, start, end)) return line + "untouched (all 0xFF)\n";
  // Where a kind's sample still stands at the block's start, no text was
  // written since.
  for (const MadeKind& m : made) {
    const SampleRun& run = m.kind->samples;
    if (!Reaches(run, start) || !SampleMatches(bytes, m.image, run, (start - run.start) / run.size))
      continue;
    const std::string whose = std::string(m.kind->name) + "'s samples";
    if (end <= run.End()) return line + whose + ", no help text\n";
    return line + whose + " in " + ByteRange(start, run.End()) + ", no help text\n";
  }
  const std::uint8_t* text = &bytes[start];
  const std::uint8_t* zero = std::find(text, text + block.size, 0);
  const std::size_t length = static_cast<std::size_t>(zero - text);
  Cover(covered, start, start + std::min(length + 1, block.size));
  line += "a text of " + CountOf(length, "byte", "bytes");
  if (length == block.size) line += ", no zero byte";
  return line + ": \"" + EscapeBytes(text, length) + "\"\n";
}

// A text written over a kind's samples cuts the sample it ends in: the
// sample's bytes behind the text are still the kind's where the next sample
// stands whole.
void CoverCutSamples(const Bytes& bytes, const MadeKind& made, Covered& covered) {
  const SampleRun& run = made.kind->samples;
  for (std::size_t k = 0; k + 1 < run.count; ++k) {
    const std::size_t from = run.start + k * run.size;
    const std::size_t to = from + run.size;
    if (!covered[to] || !SampleMatches(bytes, made.image, run, k + 1)) continue;
    bool cut = false;
    bool same = true;
    for (std::size_t i = from; i < to; ++i) {
      cut = cut || covered[i];
      same = same && (covered[i] || bytes[i] == made.image[i]);
    }
    if (cut && same) Cover(covered, from, to);
  }
}

std::string DescribeTableFile(const Bytes& bytes) {
  const std::vector<MadeKind> made = MakeEveryKind();
  Covered covered(bytes.size(), false);
  std::string text = "Kind: table file, " + std::to_string(bytes.size()) + " bytes\n";
  for (const MadeKind& m : made)
    text += std::string(m.kind->name) + " samples (" +
            ByteRange(m.kind->samples.start, m.kind->samples.End()) +
            "): " + SamplesVerdict(bytes, m, covered) + "\n";
  for (const HelpBlockRegion& block : HelpBlocks())
    text += HelpBlockLine(bytes, block, made, covered);
  for (const MadeKind& m : made)
    if (std::any_of(HelpBlocks().begin(), HelpBlocks().end(),
                    [&](const HelpBlockRegion& b) { return m.kind->samples.End() > b.start; }))
      CoverCutSamples(bytes, m, covered);
  std::size_t held = 0;
  std::size_t untouched = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (covered[i])
      ++held;
    else if (bytes[i] == kFreshImageByte)
      ++untouched;
  }
  const std::size_t other = bytes.size() - held - untouched;
  return text + "Bytes of the samples and texts above: " + std::to_string(held) + "\n" +
         "Untouched bytes (0xFF outside them): " + std::to_string(untouched) + "\n" +
         "Other bytes (left from earlier contents): " + std::to_string(other) + "\n" +
         Crc32Line(bytes);
}

// How many of the size bytes at data are value. A byte at a time, this was
// most of info's work. With SSE2, 16 at a time: a compare gives 0xFF (-1) in
// each byte that is equal, subtracted into 16 byte-wide counters, which are
// summed (psadbw) every 255 rounds, before any can wrap. Without it, eight at
// a time in a word: a byte of the word XOR the value is zero where they are
// equal, and the low seven bits plus 0x7F reach the high bit of every byte but
// a zero one, with no carry into the next byte.
std::size_t CountByte(const std::uint8_t* data, std::size_t size, std::uint8_t value) {
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(value));
  const std::size_t whole = size - size % 16;
  while (i < whole) {
    const std::size_t end = std::min(whole, i + 255 * 16);
    __m128i counters = _mm_setzero_si128();
    for (; i < end; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, pattern));
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#else
  constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t pattern = kOnes * value;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    const std::uint64_t x = word ^ pattern;
    const std::uint64_t equal = ~(((x & kLows) + kLows) | x | kLows);  // 0x80 where equal
    count += static_cast<std::size_t>(((equal >> 7) * kOnes) >> 56);
  }
#endif
  for (; i < size; ++i) count += data[i] == value;
  return count;
}

std::string DescribeBmpTableFile(const Bytes& bytes) {
  const std::size_t background = CountByte(bytes.data(), bytes.size(), kBackgroundByte);
  static const std::vector<std::uint8_t> plainLine(kLineSize, kBackgroundByte);
  std::vector<bool> plain(kBmpHeight);
  for (std::size_t line = 0; line < plain.size(); ++line)
    plain[line] = std::memcmp(&bytes[line * kLineSize], plainLine.data(), kLineSize) == 0;
  return "Kind: BMP Table file, " + std::to_string(bytes.size()) + " bytes\n" +
         "Bytes of the background value 0x55 (a picture may hold it too): " +
         std::to_string(background) + " of " + std::to_string(bytes.size()) + "\n" +
         "Lines holding only 0x55 (as lines a conversion never reached): " + LineRanges(plain) +
         "\n" + Crc32Line(bytes);
}

}  // namespace

std::string LineRanges(const std::vector<bool>& lines) {
  std::string text;
  std::size_t count = 0;
  for (std::size_t first = 0; first < lines.size();) {
    if (!lines[first]) {
      ++first;
      continue;
    }
    std::size_t last = first;
    while (last + 1 < lines.size() && lines[last + 1]) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(first);
    if (last > first) text += "-" + std::to_string(last);
    count += last - first + 1;
    first = last + 1;
  }
  if (count == 0) return "none";
  if (count == lines.size()) return "all (" + text + ")";
  return text;
}

bool DescribeFile(const std::string& name, const Bytes& bytes, std::string* text) {
  if (bytes.size() == kTableImageSize)
    *text = name + "\n" + DescribeTableFile(bytes);
  else if (bytes.size() == kPlanarImageSize)
    *text = name + "\n" + DescribeBmpTableFile(bytes);
  else
    return false;
  return true;
}

}  // namespace kestrum::cli
