// Table 0 (sine) and Table 1 (cosine magnitude with two help blocks).
#pragma once

#include <cstddef>
#include <string>

#include "generation/table_layout.h"

namespace kestrum {

// Writes bytes 0-3787: one sine period in 947 signed 32-bit samples.
void MakeTable0(TableImage& image);

// Writes bytes 0-127 (64 unsigned 16-bit samples) and the two help blocks.
void MakeTable1(TableImage& image, const std::string& help0Text, const std::string& help1Text);

// Copies one help text into the block at blockStart: up to 512 bytes, then a
// zero byte if it still lies inside the image. An empty text writes nothing.
void CopyHelpBlock(TableImage& image, std::size_t blockStart, const std::string& text);

}  // namespace kestrum
