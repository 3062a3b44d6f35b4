// The generation command and the fields it works on. The main dialog derives
// from CTableGenerator, so these are the dialog's own fields; the CLI and the
// tests use it without any window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "generation/bmp_table.h"
#include "generation/reporter.h"
#include "generation/table_layout.h"
#include "io/file_system.h"

namespace kestrum {

class CTableGenerator {
 public:
  CTableGenerator(FileSystem& files, Reporter& reporter);
  virtual ~CTableGenerator() = default;

  // Steps 2 to 7 of "Generate File": store the edit box's text, run one
  // generator for m_TableSelected, write the output file, release the planar
  // image. The caller has taken the controls' values into the fields first.
  void GenerateFile();

  // The edit box's text becomes help text 0 when m_HelpEditSelect is 0, and
  // help text 1 for every other value.
  void StoreHelpEditText();

  void MakeTable0();
  void MakeTable1();
  // Replaces the planar image with a new one holding the conversion of the
  // bitmap at m_BMPFilePath. Throws std::bad_alloc when no memory is left.
  BmpConversion MakeBmpTable();

  int32_t m_TableSelected = -1;  // 0 Table 0, 1 Table 1, 2 BMP Table, -1 none checked
  std::string m_HelpEditText;
  int32_t m_HelpEditSelect = -1;  // 0 help text 0; any other value help text 1
  std::string m_DestFilePath;
  std::string m_BMPFilePath;
  std::string m_Help0Text;
  std::string m_Help1Text;
  TableImage m_TableImage{};
  std::unique_ptr<PlanarImage> m_pBmpPlanes;
  BmpInfoHeader m_BmpInfoHeader{};
  BmpFileHeader m_BmpFileHeader{};

 protected:
  // Where the planar image comes from; null when memory is exhausted.
  virtual std::unique_ptr<PlanarImage> NewPlanarImage();

  FileSystem& files() { return files_; }
  Reporter& reporter() { return reporter_; }

 private:
  // For table kind 2, a bitmap that cannot be opened, read or used is
  // reported and nothing is written. Returns whether the output file is to be written.
  bool AcceptConversion(const BmpConversion& conversion);
  void WriteOutput(const std::uint8_t* data, std::size_t size);

  FileSystem& files_;
  Reporter& reporter_;
};

}  // namespace kestrum
