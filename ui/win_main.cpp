// The entry point of a program built on the framework layer: error mode,
// names from the executable's path, then the application's InitInstance.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>

#include "ui/win_app.h"

namespace {

std::string ModulePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

int RunApplication(HINSTANCE instance) {
  // A file operation on an unavailable drive simply fails, without a system box.
  ::SetErrorMode(::SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  kestrum::CWinApp* app = kestrum::AfxGetApp();
  if (!app) return 1;
  ::InitCommonControls();
  app->StartUp(instance, ModulePath());
  if (!app->InitInstance()) return 0;
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    return RunApplication(instance);
  } catch (...) {
    return 1;
  }
}
