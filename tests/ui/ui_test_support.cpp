// The test application object and the modal runner.
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kestrum::test {

namespace {

// Lets tests run real dialogs without a user. TestApp records message boxes and help calls under a
// mutex, because a dialog's thread adds them while the test's thread may read them. RunModal runs
// the dialog on a second thread and the driver on the calling one; the driver reaches the dialog's
// thread through a UiInvoker. Since one TestApp serves the whole process, a test calls Reset to
// start from empty records and a new profile store.
const MessageEntry kTestAppEntries[] = {
    OnCommand(0, TestApp::kAppProbeCommand, &TestApp::OnAppProbe),
};

}  // namespace

const MessageMap TestApp::kMessageMap =
    MakeMessageMap(&CGeneratorApp::kMessageMap, kTestAppEntries);

const MessageMap* TestApp::GetMessageMap() const {
  return &kMessageMap;
}

TestApp::TestApp() {
  StartUp(::GetModuleHandleA(nullptr), "C:\\Programs\\Kestrum.exe");
  Reset();
}

MemoryProfileStore& TestApp::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  boxes_.clear();
  help_.clear();
  appProbeCalls = 0;
  winHelpSucceeds = true;
  showRealBoxes = false;
  m_pMainWnd = nullptr;
  auto store = std::make_unique<MemoryProfileStore>();
  // Taken before the move, which leaves store null.
  store_ = store.get();
  UseProfileStore(std::move(store));
  return *store_;
}

int TestApp::DoMessageBox(const std::string& text, UINT type) {
  {
    // This scope frees the mutex before a real box opens; held through the modal call, it would
    // block Boxes() on the test's thread until the box closed.
    std::lock_guard<std::mutex> lock(mutex_);
    boxes_.push_back({text, type});
  }
  return showRealBoxes ? CGeneratorApp::DoMessageBox(text, type) : IDOK;
}

bool TestApp::CallWinHelp(HWND owner, const std::string& helpFile, UINT command, ULONG_PTR data) {
  std::lock_guard<std::mutex> lock(mutex_);
  help_.push_back({owner, helpFile, command, data});
  return winHelpSucceeds;
}

std::vector<RecordedBox> TestApp::Boxes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

std::vector<RecordedHelp> TestApp::HelpCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return help_;
}

void TestApp::OnAppProbe() {
  ++appProbeCalls;
}

TestApp& App() {
  static TestApp app;
  return app;
}

namespace {

struct WindowSearch {
  std::string title;
  HWND except = nullptr;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<WindowSearch*>(lParam);
  char text[256] = {};
  ::GetWindowTextA(window, text, sizeof text);
  if (window != search->except && ::IsWindowVisible(window) && search->title == text) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Posts rather than sends, so the enumeration does not wait for a window to act, and returns TRUE
// to reach the thread's remaining windows.
BOOL CALLBACK CancelWindow(HWND window, LPARAM) {
  if (::IsWindowVisible(window)) ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

constexpr UINT kInvoke = WM_APP + 1;

LRESULT CALLBACK InvokerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kInvoke) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND FindThreadWindow(DWORD thread, const std::string& title, HWND except) {
  WindowSearch search{title, except};
  ::EnumThreadWindows(thread, MatchTitle, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

UiInvoker::UiInvoker() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = InvokerProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "KestrumTestInvoker";
  ::RegisterClassA(&wc);  // fails harmlessly once registered
  // A window's messages are handled on the thread that created it, so the invoker must be
  // constructed on the thread where the code is to run, and destroyed there too.
  window_ = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
}

UiInvoker::~UiInvoker() {
  ::DestroyWindow(window_);
}

// The send returns only after the code has run, so passing the address of the caller's function is
// enough and its captures by reference stay valid. The owning thread must be handling messages
// meanwhile.
void UiInvoker::Run(const std::function<void()>& code) const {
  ::SendMessageA(window_, kInvoke, 0, reinterpret_cast<LPARAM>(&code));
}

INT_PTR RunModal(CDialog& dialog, const std::string& title,
                 const std::function<void(HWND dialog, const UiInvoker& ui)>& driver) {
  std::atomic<const UiInvoker*> invoker{nullptr};
  std::atomic<bool> release{false};
  std::atomic<DWORD> thread{0};
  std::atomic<bool> done{false};
  INT_PTR result = 0;
  std::thread ui([&] {
    UiInvoker own;
    // Stored before invoker, because the driver side takes a non-null invoker as the sign that the
    // thread id is set.
    thread = ::GetCurrentThreadId();
    invoker = &own;
    result = dialog.DoModal();
    // Set after result, so whoever sees done can read the plain int.
    done = true;
    // Keep the invoker alive until the driver side has stopped using it.
    while (!release) ::Sleep(10);
  });
  HWND window = nullptr;
  if (WaitFor("the dialog's thread to start", [&] { return invoker.load() != nullptr; }) &&
      WaitFor("a visible window \"" + title + "\" of the dialog's thread",
              [&] { return done || (window = FindThreadWindow(thread, title)) != nullptr; })) {
    if (window)
      driver(window, *invoker.load());
    else
      ADD_FAILURE() << "DoModal returned " << result << " before \"" << title << "\" appeared";
  }
  // End whatever the driver left open, innermost windows included.
  if (!WaitFor("\"" + title + "\" and every box over it to end", [&] {
        // Repeated on each try, since closing an inner box can leave the dialog under it still
        // open.
        if (!done) ::EnumThreadWindows(thread, CancelWindow, 0);
        return done.load();
      })) {
    // The modal loop belongs to a thread that cannot be joined now.
    std::fprintf(stderr, "RunModal: \"%s\" did not end; the test program stops here\n",
                 title.c_str());
    std::fflush(nullptr);
    // Leaves without running destructors: destroying the still joinable thread would call
    // std::terminate, and joining it would hang.
    std::_Exit(1);
  }
  // Must come before the join, as the thread sleeps in its loop until release is set.
  release = true;
  ui.join();
  return result;
}

}  // namespace kestrum::test
