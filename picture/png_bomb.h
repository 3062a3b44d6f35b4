// A PNG's compressed pixel data against what a picture of its header can
// hold: checked on the file's bytes before any decoder inflates them, so a
// small file that inflates to gigabytes (a decompression bomb) is refused at
// once. Both platforms' PNG decoders use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrum {

// Empty when the IDAT chunks of the PNG (data are the whole file) are no
// longer than a width x height picture of bitDepth and channels can need;
// else the refusal's text.
std::string PngDataBeyondPicture(const std::uint8_t* data, std::size_t size, std::uint32_t width,
                                 std::uint32_t height, int bitDepth, int channels);

}  // namespace kestrum
