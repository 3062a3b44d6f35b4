// Kestrum under a window manager (openbox, on a display of its own that
// desktop_session.sh starts), with Wine's own window decorations as
// scripts/run sets them: a real click on the title-bar icon opens Wine's
// system menu, which holds "About Kestrum...", and choosing it with a click
// opens the About box; resting the mouse on the output-path label or on
// "Select BMP File..." shows the whole path in a tip. Mouse input goes
// through xdotool on the host. The pointer and the window manager are this
// display's alone, so nothing here disturbs the other window tests.
#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "tests/app/driver/host.h"
#include "tests/app/e2e_fixture.h"

namespace kestrum::e2e {
namespace {

constexpr char kAboutCaption[] = "About Kestrum";
constexpr char kMenuClass[] = "#32768";

// The per-program key of Wine's X11 driver, for this test's copy only; its
// "Decorated" = "N" is the value scripts/run gives its whole prefix.
std::string DriverKeyOf(const std::string& appName) {
  return "Software\\Wine\\AppDefaults\\" + appName + ".exe\\X11 Driver";
}

bool SetDecoratedOff(const std::string& keyPath) {
  ScopedRegKey key;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
    return false;
  return ::RegSetValueExA(key.get(), "Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"),
                          2) == ERROR_SUCCESS;
}

std::string Coordinates(POINT p) {
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

class Desktop : public KestrumE2E {
 protected:
  void SetUp() override {
    if (!std::getenv("KESTRUM_DESKTOP_WM")) {
      GTEST_SKIP() << "needs the display with a window manager of desktop_session.sh";
    }
    KestrumE2E::SetUp();
    ASSERT_TRUE(SetDecoratedOff(DriverKeyOf(AppName())));
  }
  void TearDown() override {
    if (!std::getenv("KESTRUM_DESKTOP_WM")) return;
    KestrumE2E::TearDown();
    ::RegDeleteKeyA(HKEY_CURRENT_USER, DriverKeyOf(AppName()).c_str());
  }

  // Moves the pointer there and clicks the first button, as the mouse does.
  void ClickAt(POINT p) { Pointer("mousemove " + Coordinates(p) + " click 1"); }
  void MoveTo(POINT p) { Pointer("mousemove " + Coordinates(p)); }
  void Pointer(const std::string& xdotoolArguments) {
    const HostResult r = RunHostShell("xdotool " + xdotoolArguments, Folder());
    ASSERT_TRUE(r.finished && r.status == 0) << "xdotool " << xdotoolArguments << ": " << r.output;
  }

  // The window manager places the window after it appears, and Wine learns
  // where from the X server; pointer positions go by the X server's idea of
  // it. Gives the window's rectangle once both agree.
  void WaitUntilPlaced(HWND dialog, RECT* rect) {
    RECT frame{};
    ASSERT_TRUE(WaitFor("Wine and the X server to agree on the main dialog's place",
                        [&] {
                          return XGeometry(&frame) && ::GetWindowRect(dialog, rect) &&
                                 ::EqualRect(&frame, rect);
                        }))
        << "Wine and the X server did not agree on where the main dialog is (they agree only "
           "when Wine draws the frame itself; the window manager's frame lies outside Wine's "
           "window)";
  }

  // Where the window manager has put the window, as the X server says.
  bool XGeometry(RECT* frame) {
    const HostResult r = RunHostShell(
        "xdotool search --onlyvisible --name '^Kestrum$' getwindowgeometry --shell", Folder());
    if (!r.finished || r.status != 0) return false;
    std::istringstream lines(r.output);
    long x = 0, y = 0, width = 0, height = 0;
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string name = line.substr(0, eq);
      const long value = std::atol(line.c_str() + eq + 1);
      if (name == "X") x = value;
      if (name == "Y") y = value;
      if (name == "WIDTH") width = value;
      if (name == "HEIGHT") height = value;
    }
    *frame = {x, y, x + width, y + height};
    return width > 0 && height > 0;
  }

  // A screenshot of the area for the documentation, when asked for.
  void Photograph(const RECT& area, const std::string& name) {
    const char* dirEnv = std::getenv("KESTRUM_SCREENSHOTS");
    if (!dirEnv || !*dirEnv) return;
    const std::string dir = WinPath(dirEnv);
    ::CreateDirectoryA(dir.c_str(), nullptr);
    const std::string geometry = std::to_string(area.right - area.left) + "x" +
                                 std::to_string(area.bottom - area.top) + "+" +
                                 std::to_string(area.left) + "+" + std::to_string(area.top);
    const HostResult r = RunHostShell(
        "import -window root -crop " + geometry + " +repage '" + UnixPath(dir + "\\" + name) + "'",
        Folder());
    EXPECT_TRUE(r.finished && r.status == 0) << "import: " << r.output;
  }
};

// A visible top-level window of the process with the class, or null.
HWND VisibleWindowOf(DWORD pid, const char* windowClass) {
  for (HWND w : WindowsOfProcess(pid)) {
    if (ClassOf(w) == windowClass && ::IsWindowVisible(w)) return w;
  }
  return nullptr;
}

HWND VisibleMenuOf(DWORD pid) {
  return VisibleWindowOf(pid, kMenuClass);
}

TEST_F(Desktop, ClickOnTheTitleBarIconOpensTheSystemMenuAndItsAboutItemTheAboutBox) {
  KestrumApp& app = Launch();
  const HWND dialog = app.dialog();

  RECT rect{};
  ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced(dialog, &rect));

  // Wine draws the frame and the caption itself: the client area lies inside.
  POINT client{0, 0};
  ASSERT_TRUE(::ClientToScreen(dialog, &client));
  const LONG border = client.x - rect.left;
  const LONG captionBottom = client.y - rect.top;
  ASSERT_GT(captionBottom, 2 * border) << "the window has no caption of Wine's own";
  const POINT icon{rect.left + border + 1 + ::GetSystemMetrics(SM_CXSMICON) / 2,
                   rect.top + (border + captionBottom) / 2};
  ASSERT_NO_FATAL_FAILURE(ClickAt(icon));

  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor("the system menu",
                      [&] { return (menu = VisibleMenuOf(app.processId())) != nullptr; }))
      << "no system menu opened on a click at " << Coordinates(icon);
  RECT menuRect{};
  ASSERT_TRUE(::GetWindowRect(menu, &menuRect));
  EXPECT_GT(menuRect.bottom - menuRect.top, 6 * ::GetSystemMetrics(SM_CYMENU))
      << "the menu is too short for Wine's system menu and the About item";

  RECT shown{};
  ::UnionRect(&shown, &rect, &menuRect);
  Photograph(shown, "kestrum-system-menu.png");

  // "About Kestrum..." is the last item, below its separator.
  const POINT about{(menuRect.left + menuRect.right) / 2,
                    menuRect.bottom - 4 - ::GetSystemMetrics(SM_CYMENU) / 2};
  ASSERT_NO_FATAL_FAILURE(ClickAt(about));
  const HWND box = app.WaitForWindow(kAboutCaption);
  ASSERT_NE(box, nullptr) << "no About box after a click on the menu's last item at "
                          << Coordinates(about);
  ASSERT_TRUE(WaitFor("the system menu to close", [&] {
    return VisibleMenuOf(app.processId()) == nullptr;
  })) << "the system menu stayed open";
  EXPECT_FALSE(::IsWindowEnabled(dialog)) << "the main dialog takes input under the About box";

  PostKey(::GetDlgItem(box, IDOK), VK_RETURN);
  ASSERT_TRUE(app.WaitForWindowGone(box)) << "the About box did not close";
  ASSERT_TRUE(WaitFor("the main dialog to be enabled", [&] {
    return ::IsWindowEnabled(dialog) != FALSE;
  })) << "the main dialog was not enabled again";
  EXPECT_TRUE(app.Running());
}

// Resting the mouse on the output-path label or on "Select BMP File..." shows
// a tip with the whole path: the label's through the dialog, which gets the
// mouse's messages over a static, the button's through the button itself.
struct TipCase {
  const char* name;
  int control;
  bool outputPath;  // else the bitmap path
};

class DesktopTip : public Desktop, public ::testing::WithParamInterface<TipCase> {};

TEST_P(DesktopTip, ShowsTheWholePathWhereTheMouseRests) {
  const TipCase& c = GetParam();
  const std::string dest =
      "Z:\\out\\R&D\\" + std::string(280, 'd') + "\\sine.bin";  // 300 characters
  const std::string bmp = "Z:\\in\\R&D\\logo.bmp";
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", dest}, {kStrings, "m_BMPFilePath", bmp}});
  const std::string& expected = c.outputPath ? dest : bmp;
  RECT rect{}, control{};
  ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced(app.dialog(), &rect));
  ASSERT_TRUE(::GetWindowRect(app.Item(c.control), &control));
  ASSERT_NO_FATAL_FAILURE(
      MoveTo({(control.left + control.right) / 2, (control.top + control.bottom) / 2}));

  std::string shown;
  ASSERT_TRUE(WaitFor("the tip with the whole path",
                      [&] {
                        const HWND tip = VisibleWindowOf(app.processId(), TOOLTIPS_CLASSA);
                        // A tip may go between finding it and asking for its text.
                        if (!tip || !TryTextOf(tip, &shown)) shown.clear();
                        return shown == expected;
                      }))
      << "no tip with \"" << expected << "\"; last shown: \"" << shown << "\"";
}

INSTANTIATE_TEST_SUITE_P(Controls, DesktopTip,
                         ::testing::Values(TipCase{"OutputPathLabel", kOutFileLabel, true},
                                           TipCase{"SelectBmpFile", kSelectBmpFile, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrum::e2e
