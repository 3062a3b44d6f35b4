// The generation command: one generator, one file, one write of it.
#include "generation/table_generator.h"

#include <new>

#include "bitmap/bmp_reader.h"
#include "bitmap/bmp_refusal.h"
#include "bitmap/planar_image.h"
#include "generation/tables.h"

namespace kestrum {

CTableGenerator::CTableGenerator(FileSystem& files, Reporter& reporter)
    : files_(files), reporter_(reporter) {}

std::unique_ptr<PlanarImage> CTableGenerator::NewPlanarImage() {
  return std::unique_ptr<PlanarImage>(new (std::nothrow) PlanarImage);
}

BmpConversion CTableGenerator::MakeBmpTable(const std::string& bmpFilePath) {
  m_pBmpPlanes.reset();
  m_pBmpPlanes = NewPlanarImage();
  if (!m_pBmpPlanes) throw std::bad_alloc();
  return ConvertBitmap(files_, bmpFilePath, *m_pBmpPlanes, m_BmpFileHeader, m_BmpInfoHeader,
                       [this] { reporter_.Report(MessageKind::kNotice, "End of file"); });
}

// For table kind 2, a bitmap that cannot be opened, read or used is reported
// and nothing is written.
bool CTableGenerator::AcceptConversion(const GenerationState& state,
                                       const BmpConversion& conversion) {
  if (state.m_TableSelected != 2) return true;
  BmpRejection why;
  if (kestrum::AcceptConversion(conversion, m_BmpInfoHeader,
                                files_.AbsolutePath(state.m_BMPFilePath), &why))
    return true;
  reporter_.Report(MessageKind::kNotice, why.text);
  return false;
}

void CTableGenerator::GenerateFile(GenerationState& state, const std::string& helpEditText) {
  try {
    StoreHelpEditText(state, helpEditText);
    bool write = true;
    switch (state.m_TableSelected) {
      case 0:
        MakeTable0(state.m_TableImage);
        break;
      case 1:
        MakeTable1(state.m_TableImage, state.m_Help0Text, state.m_Help1Text);
        break;
      default:
        write = AcceptConversion(state, MakeBmpTable(state.m_BMPFilePath));
        break;
    }
    if (write) {
      if (state.m_TableSelected == 2)
        WriteOutput(state.m_DestFilePath, m_pBmpPlanes->data(), m_pBmpPlanes->size());
      else
        WriteOutput(state.m_DestFilePath, state.m_TableImage.data(), state.m_TableImage.size());
    }
    m_pBmpPlanes.reset();
  } catch (const std::bad_alloc&) {
    // The planar image or a copied text could not be had; the output file,
    // if it was opened, is closed by now.
    m_pBmpPlanes.reset();
    reporter_.Report(MessageKind::kOutOfMemory, "Out of memory.");
  }
}

void CTableGenerator::WriteOutput(const std::string& path, const std::uint8_t* data,
                                  std::size_t size) {
  // The old file stays whole until the new one has taken its place: a write
  // that fails, or a run that ends during it, loses no table.
  FileResult written = files_.ReplaceOrWrite(path, data, size);
  if (written) return;
  if (written.atClose) written.path.clear();  // a failed close names no file
  reporter_.Report(MessageKind::kFileError, written.Text());
}

}  // namespace kestrum
