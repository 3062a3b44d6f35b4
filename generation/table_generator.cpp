// The generation command: one generator, one file, one write.
#include "generation/table_generator.h"

#include <new>

#include "bitmap/planar_image.h"
#include "generation/tables.h"

namespace kestrum {

CTableGenerator::CTableGenerator(FileSystem& files, Reporter& reporter)
    : files_(files), reporter_(reporter) {}

std::unique_ptr<PlanarImage> CTableGenerator::NewPlanarImage() {
  return std::unique_ptr<PlanarImage>(new (std::nothrow) PlanarImage);
}

void CTableGenerator::StoreHelpEditText() {
  if (m_HelpEditSelect == 0)
    m_Help0Text = m_HelpEditText;
  else
    m_Help1Text = m_HelpEditText;
}

void CTableGenerator::MakeTable0() {
  kestrum::MakeTable0(m_TableImage);
}

void CTableGenerator::MakeTable1() {
  kestrum::MakeTable1(m_TableImage, m_Help0Text, m_Help1Text);
}

BmpConversion CTableGenerator::MakeBmpTable() {
  m_pBmpPlanes.reset();
  m_pBmpPlanes = NewPlanarImage();
  if (!m_pBmpPlanes) throw std::bad_alloc();
  return ConvertBitmap(files_, m_BMPFilePath, *m_pBmpPlanes, m_BmpFileHeader, m_BmpInfoHeader,
                       [this] { reporter_.Report(MessageKind::kNotice, "End of file"); });
}

bool CTableGenerator::AcceptConversion(const BmpConversion& conversion) {
  if (m_TableSelected != 2) return true;
  if (conversion.outcome == BmpOutcome::kNotOpened) {
    reporter_.Report(MessageKind::kNotice,
                     FileErrorText(conversion.openError, files_.AbsolutePath(m_BMPFilePath)));
    return false;
  }
  // A failed read leaves no image worth writing, as a failed open does.
  if (conversion.outcome == BmpOutcome::kReadError) {
    reporter_.Report(MessageKind::kNotice,
                     FileErrorText(conversion.readError, files_.AbsolutePath(m_BMPFilePath)));
    return false;
  }
  if (conversion.outcome == BmpOutcome::kRefused) {
    reporter_.Report(MessageKind::kNotice,
                     BmpRefusalText(conversion.refusal, conversion.headerBytes, m_BmpInfoHeader,
                                    files_.AbsolutePath(m_BMPFilePath)));
    return false;
  }
  return true;
}

void CTableGenerator::GenerateFile() {
  try {
    StoreHelpEditText();
    bool write = true;
    switch (m_TableSelected) {
      case 0:
        MakeTable0();
        break;
      case 1:
        MakeTable1();
        break;
      default:
        write = AcceptConversion(MakeBmpTable());
        break;
    }
    if (write) {
      if (m_TableSelected == 2)
        WriteOutput(m_pBmpPlanes->data(), m_pBmpPlanes->size());
      else
        WriteOutput(m_TableImage.data(), m_TableImage.size());
    }
    m_pBmpPlanes.reset();
  } catch (const std::bad_alloc&) {
    // The planar image or a copied text could not be had; the output file,
    // if it was opened, is closed by now.
    m_pBmpPlanes.reset();
    reporter_.Report(MessageKind::kOutOfMemory, "Out of memory.");
  }
}

void CTableGenerator::WriteOutput(const std::uint8_t* data, std::size_t size) {
  FileResult written = files_.WriteInPlace(m_DestFilePath, data, size);
  if (written) return;
  if (written.atClose) written.path.clear();  // a failed close names no file
  reporter_.Report(MessageKind::kFileError, written.Text());
}

}  // namespace kestrum
