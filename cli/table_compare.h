// Two table files of the same kind explained region by region, as info knows
// the regions: samples, help blocks and the other bytes of a table file; the
// three planes and the lines of a BMP Table file.
#pragma once

#include <string>

#include "bitmap/planar_image.h"
#include "io/file_system.h"

namespace kestrum::cli {

struct Comparison {
  bool equal = true;
  std::string report;  // lines for a person, each ending in "\n"
  std::string brief;   // tab-separated: region, differing, total; a heading first
};

// a and b are both 4096 or both 245,760 bytes long.
Comparison CompareTableFiles(const Bytes& a, const Bytes& b);

// Where two BMP Table files differ, as a BMP Table image: each plane's byte is
// 0 where they agree and the difference, at least 96 so that it shows, where
// they do not.
void DifferencePicture(const Bytes& a, const Bytes& b, PlanarImage& picture);

}  // namespace kestrum::cli
