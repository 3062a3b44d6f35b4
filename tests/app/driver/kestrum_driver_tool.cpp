// kestrum-driver: a small console tool over the driver, for scripts.
//   kestrum-driver wait-dialog [SECONDS]   waits for Kestrum's main dialog,
//                                          prints the screen rectangle of its
//                                          client area as "WIDTHxHEIGHT+LEFT+TOP"
//   kestrum-driver close [SECONDS]         asks the dialog to close (the
//                                          close box) and waits until it is gone
// Exit status 0 on success, 1 when the dialog did not appear or stay, 2 on
// wrong use.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/app/driver/driver.h"

namespace {

using kestrum::e2e::ClassOf;
using kestrum::e2e::TryTextOf;

HWND FindMainDialog() {
  std::string caption;
  for (HWND hwnd : kestrum::e2e::TopLevelWindows())
    if (ClassOf(hwnd) == "#32770" && ::IsWindowVisible(hwnd) && TryTextOf(hwnd, &caption) &&
        caption == "Kestrum" && ::GetDlgItem(hwnd, 1007))
      return hwnd;
  return nullptr;
}

HWND WaitForMainDialog(std::chrono::milliseconds timeout) {
  HWND dialog = nullptr;
  kestrum::e2e::WaitFor(
      "Kestrum's main dialog", [&] { return (dialog = FindMainDialog()) != nullptr; }, timeout);
  return dialog;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kestrum-driver wait-dialog|close [SECONDS]\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::chrono::milliseconds timeout(1000 * (argc > 2 ? std::atoi(argv[2]) : 60));
  const HWND dialog = WaitForMainDialog(timeout);
  if (!dialog) {
    std::fprintf(stderr, "kestrum-driver: no Kestrum dialog appeared\n");
    return 1;
  }
  if (mode == "wait-dialog") {
    // Painted before we answer, so that a screenshot taken next shows it whole.
    ::RedrawWindow(dialog, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r{};
    ::GetClientRect(dialog, &r);
    POINT origin{0, 0};
    ::ClientToScreen(dialog, &origin);
    std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, origin.x, origin.y);
    return 0;
  }
  if (mode == "close") {
    ::PostMessageA(dialog, WM_CLOSE, 0, 0);
    const bool gone = kestrum::e2e::WaitFor(
        "the dialog to close", [&] { return !::IsWindow(dialog); }, timeout);
    if (!gone) std::fprintf(stderr, "kestrum-driver: the dialog did not close\n");
    return gone ? 0 : 1;
  }
  std::fprintf(stderr, "kestrum-driver: unknown mode %s\n", mode.c_str());
  return 2;
}
