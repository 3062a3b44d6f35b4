// The system's open and save choosers, explorer style, with a 260-character
// name buffer.
#pragma once

#include <windows.h>

#include <string>

#include "ui/window.h"

namespace kestrum {

// The name buffer holds this many characters, the terminating zero included.
constexpr std::size_t kFileNameBufferSize = 260;

// "Desc|*.ext||" -> "Desc\0*.ext\0\0": every bar becomes a zero byte.
std::string FilterFromBars(const std::string& filter);

class CFileDialog {
 public:
  // open: an open chooser, else a save chooser. fileName is cut to 259 characters.
  CFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
              DWORD flags, const std::string& filter, CWnd* parent);
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK, or IDCANCEL when the user cancels or the chooser fails.
  INT_PTR DoModal();
  std::string GetPathName() const { return std::string(m_FileName); }

  // As passed to the system: the caller's flags plus explorer style, sizing and the hook.
  OPENFILENAMEA m_ofn{};

 private:
  bool m_Open;
  std::string m_DefaultExtension;
  std::string m_Filter;
  char m_FileName[kFileNameBufferSize] = {};
};

}  // namespace kestrum
