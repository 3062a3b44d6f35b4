// The table of table kinds; each kind's samples are made in tables.cpp.
#include "generation/table_kind.h"

#include "base/little_endian.h"
#include "generation/tables.h"

namespace kestrum {

namespace {

long SignedLE32(const std::uint8_t* p) {
  // The step through int32_t keeps the sign: FF FF FF FF reads as -1, where a 64-bit long would
  // otherwise get 4294967295.
  return static_cast<long>(static_cast<std::int32_t>(LoadLE32(p)));
}

long UnsignedLE16(const std::uint8_t* p) {
  return static_cast<long>(LoadLE16(p));
}

// Takes and ignores the help texts, so that MakeTable0 fits the signature of make.
void MakeTable0Kind(TableImage& image, const std::string&, const std::string&) {
  MakeTable0(image);
}

}  // namespace

const std::vector<TableKind>& TableKinds() {
  static const std::vector<TableKind> kinds = {
      {"Table 0",
       "table0",
       "947 sine samples",
       kTableImageSize,
       {0, kTable0Samples, kTable0SampleSize, SignedLE32},
       false,
       MakeTable0Kind},
      {"Table 1",
       "table1",
       "64 cosine samples and two help blocks",
       kTableImageSize,
       {0, kTable1Samples, kTable1SampleSize, UnsignedLE16},
       true,
       MakeTable1},
  };
  return kinds;
}

const std::vector<HelpBlockRegion>& HelpBlocks() {
  // Block 0 ends where block 1 starts (3072 + 512 = 3584), and block 1 ends with the image at
  // 4096. Table 0's samples, up to byte 3788, overlap both.
  static const std::vector<HelpBlockRegion> blocks = {
      {0, kHelpBlock0Start, kHelpBlockSize},
      {1, kHelpBlock1Start, kHelpBlockSize},
  };
  return blocks;
}

}  // namespace kestrum
