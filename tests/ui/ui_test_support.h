// Helpers for the in-process tests of the framework layer and the dialogs:
// an application object that records message boxes and help calls and keeps
// its settings in a MemoryProfileStore, and a runner that drives a modal
// dialog from a second thread. Waits go through test::WaitFor.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/generator_app.h"
#include "tests/support/memory_store.h"
#include "tests/support/wait.h"
#include "ui/dialog.h"

namespace kestrum::test {

struct RecordedBox {
  std::string text;
  UINT type;
};

struct RecordedHelp {
  HWND owner;
  std::string file;
  UINT command;
  ULONG_PTR data;
};

// The one application object of a test program. Boxes and help calls are
// recorded, not shown; the profile functions use a MemoryProfileStore.
class TestApp : public CGeneratorApp {
 public:
  TestApp();
  const MessageMap* GetMessageMap() const override;
  static const MessageMap kMessageMap;

  int DoMessageBox(const std::string& text, UINT type) override;
  bool CallWinHelp(HWND owner, const std::string& helpFile, UINT command, ULONG_PTR data) override;

  // Fresh records and a fresh store, for the next test.
  MemoryProfileStore& Reset();
  std::vector<RecordedBox> Boxes();
  std::vector<RecordedHelp> HelpCalls();

  // A command only the application maps; counts its calls.
  void OnAppProbe();
  static constexpr UINT kAppProbeCommand = 0x7F01;
  int appProbeCalls = 0;

  bool winHelpSucceeds = true;
  // Shows real boxes through the framework's own DoMessageBox.
  bool showRealBoxes = false;

 private:
  std::mutex mutex_;
  std::vector<RecordedBox> boxes_;
  std::vector<RecordedHelp> help_;
  MemoryProfileStore* store_ = nullptr;
};

TestApp& App();

// The visible top-level window of the thread with that title, other than
// `except`, or null.
HWND FindThreadWindow(DWORD thread, const std::string& title, HWND except = nullptr);

// Runs code on the thread of the modal dialog, from the driver thread.
class UiInvoker {
 public:
  UiInvoker();  // created on the thread that will run the dialog
  ~UiInvoker();
  UiInvoker(const UiInvoker&) = delete;
  UiInvoker& operator=(const UiInvoker&) = delete;
  void Run(const std::function<void()>& code) const;

 private:
  HWND window_;
};

// Runs dialog.DoModal() on another thread while `driver` runs on this one
// with the dialog's window once it is visible. Whatever the driver does, the
// dialog and any box it left open are ended afterwards. Returns DoModal's
// result. A dialog that does not appear fails the test and skips the driver;
// one that cannot be ended fails it and ends the test program, which cannot
// go on with a modal loop it does not own.
INT_PTR RunModal(CDialog& dialog, const std::string& title,
                 const std::function<void(HWND dialog, const UiInvoker& ui)>& driver);

}  // namespace kestrum::test
