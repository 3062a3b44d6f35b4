// Open and save choosers through GetOpenFileNameA / GetSaveFileNameA.
#include "ui/file_dialog.h"

#include <commdlg.h>

#include <cstring>

#include "ui/win_app.h"

namespace kestrum {

namespace {

// The framework's hook: present so the chooser runs under it, and passes
// every message on to the chooser's own processing.
UINT_PTR CALLBACK ChooserHook(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

}  // namespace

std::string FilterFromBars(const std::string& filter) {
  std::string out = filter;
  for (char& c : out) {
    if (c == '|') c = '\0';
  }
  return out;
}

CFileDialog::CFileDialog(bool open, const std::string& defaultExtension,
                         const std::string& fileName, DWORD flags, const std::string& filter,
                         CWnd* parent)
    : m_Open(open), m_DefaultExtension(defaultExtension), m_Filter(FilterFromBars(filter)) {
  const std::size_t n =
      fileName.size() < kFileNameBufferSize - 1 ? fileName.size() : kFileNameBufferSize - 1;
  std::memcpy(m_FileName, fileName.data(), n);
  m_FileName[n] = '\0';
  // Two zero bytes end the filter list even when the text lacks its final bars.
  m_Filter.append(2, '\0');

  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.hwndOwner = parent ? parent->m_hWnd : AfxGetMainHwnd();
  m_ofn.hInstance = nullptr;
  m_ofn.lpstrFilter = m_Filter.c_str();
  m_ofn.nFilterIndex = 1;
  m_ofn.lpstrFile = m_FileName;
  m_ofn.nMaxFile = kFileNameBufferSize;
  m_ofn.lpstrDefExt = m_DefaultExtension.empty() ? nullptr : m_DefaultExtension.c_str();
  m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK;
  m_ofn.lpfnHook = ChooserHook;
}

INT_PTR CFileDialog::DoModal() {
  const BOOL ok = m_Open ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

}  // namespace kestrum
