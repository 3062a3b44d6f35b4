// The generation command: one generator for the state's table kind, one
// output file, one write. It works on a GenerationState that its caller owns
// (the main dialog, kestrum-cli, the tests) and keeps only the planar image
// and the headers of the last bitmap read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bitmap/bitmap_header.h"
#include "bitmap/bmp_conversion.h"
#include "bitmap/planar_image.h"
#include "generation/generation_state.h"
#include "generation/reporter.h"
#include "io/file_system.h"

namespace kestrum {

class CTableGenerator {
 public:
  CTableGenerator(FileSystem& files, Reporter& reporter);
  virtual ~CTableGenerator() = default;

  // Steps 2 to 7 of "Generate File": store the edit box's text, run one
  // generator for m_TableSelected, write the output file, release the planar
  // image. The caller has taken the controls' values into the state first.
  void GenerateFile(GenerationState& state, const std::string& helpEditText);

  // Replaces the planar image with a new one holding the conversion of the
  // bitmap at bmpFilePath. Throws std::bad_alloc when no memory is left.
  BmpConversion MakeBmpTable(const std::string& bmpFilePath);

  std::unique_ptr<PlanarImage> m_pBmpPlanes;
  BmpInfoHeader m_BmpInfoHeader{};
  BmpFileHeader m_BmpFileHeader{};

 protected:
  // Where the planar image comes from; null when memory is exhausted.
  virtual std::unique_ptr<PlanarImage> NewPlanarImage();

 private:
  // For table kind 2, a bitmap that cannot be opened, read or used is
  // reported and nothing is written. Returns whether the output file is to be written.
  bool AcceptConversion(const GenerationState& state, const BmpConversion& conversion);
  void WriteOutput(const std::string& path, const std::uint8_t* data, std::size_t size);

  FileSystem& files_;
  Reporter& reporter_;
};

}  // namespace kestrum
