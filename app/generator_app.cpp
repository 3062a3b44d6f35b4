// Start-up of Kestrum.exe: the settings live under "Veldane", the main dialog
// runs once, and the process ends when it closes.
#include "app/generator_app.h"

#include "settings/settings.h"
#include "ui/generator_dlg.h"

namespace kestrum {

namespace {

const MessageEntry kEntries[] = {
    OnCommand(0, ID_HELP, &CWinApp::OnHelp),
};

}  // namespace

const MessageMap CGeneratorApp::kMessageMap = MakeMessageMap(&CWinApp::kMessageMap, kEntries);

const MessageMap* CGeneratorApp::GetMessageMap() const {
  return &kMessageMap;
}

bool CGeneratorApp::InitInstance() {
  SetRegistryKey(profile::kMakerKey);
  CGeneratorDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();  // IDOK, IDCANCEL and -1 all end the program alike
  if (m_pMainWnd == &dialog) m_pMainWnd = nullptr;
  return false;
}

}  // namespace kestrum
