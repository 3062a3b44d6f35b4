// The About box from the system menu's command, its three ways of closing,
// F1 as seen from outside, and the screenshots of both dialogs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/driver/host.h"
#include "tests/app/e2e_fixture.h"

namespace kestrum::e2e {
namespace {

constexpr char kAboutCaption[] = "About Kestrum";

class About : public KestrumE2E {};

enum class CloseBy { kEnter, kEscape, kCloseBox };

struct AboutCase {
  const char* name;
  WPARAM command;
  CloseBy closeBy;
};

class AboutCommand : public KestrumE2E, public ::testing::WithParamInterface<AboutCase> {};

TEST_P(AboutCommand, OpensTheAboutBoxAndLeavesTheDialogAsItWas) {
  const AboutCase& c = GetParam();
  KestrumApp& app = Launch({{kStrings, "m_Help0Text", "unchanged text"}});
  TypeAtEndOfBox(" typed");
  ASSERT_TRUE(app.Flush());
  const DialogState before = ReadDialogState(app);

  app.SysCommand(c.command);
  const HWND about = app.WaitForWindow(kAboutCaption);
  ASSERT_NE(about, nullptr) << "no About box for command " << c.command;
  const HWND ok = ::GetDlgItem(about, IDOK);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(TextOf(ok), "OK");
  EXPECT_FALSE(::IsWindowEnabled(app.dialog())) << "the main dialog takes input under the box";

  switch (c.closeBy) {
    case CloseBy::kEnter:
      PostKey(ok, VK_RETURN);
      break;
    case CloseBy::kEscape:
      PostKey(ok, VK_ESCAPE);
      break;
    case CloseBy::kCloseBox:
      ::PostMessageA(about, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
  ASSERT_TRUE(app.WaitForWindowGone(about)) << "the About box did not close";
  ASSERT_TRUE(WaitFor("the main dialog to be enabled again",
                      [&] { return ::IsWindowEnabled(app.dialog()) != FALSE; }));
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(ReadDialogState(app), before);
  EXPECT_TRUE(app.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AboutCommand,
    ::testing::Values(AboutCase{"Command10ClosedByEnter", 0x10, CloseBy::kEnter},
                      AboutCase{"Command1FClosedByEscape", 0x1F, CloseBy::kEscape},
                      AboutCase{"Command10010ClosedByCloseBox", 0x10010, CloseBy::kCloseBox}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(About, Command20OpensNoAboutBox) {
  KestrumApp& app = Launch();
  app.SysCommand(0x20);
  // Once the dialog has worked off the command, a box it opened would exist.
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(app.FindWindowCaptioned(kAboutCaption), nullptr);
  EXPECT_TRUE(::IsWindowEnabled(app.dialog()));
}

// F1 in either dialog: what the platform posts for the key, the keyboard's
// own help request, goes to the control with the focus. From outside, the
// help viewer is what can be seen: it is started on the help file beside the
// executable, which does not exist, and says so. (Which help context is asked
// for is not visible here; the framework layer's own tests observe it.)
class HelpKey : public KestrumE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(HelpKey, StartsTheHelpViewerOnTheHelpFileBesideTheProgram) {
  const bool inAbout = GetParam();
  constexpr UINT kKeyboardHelpRequest = 0x004D;  // WM_KEYF1
  KestrumApp& app = Launch();
  HWND about = nullptr;
  HWND focus = app.Item(kSelectOutFile);
  if (inAbout) {
    app.SysCommand(0x10);
    about = app.WaitForWindow(kAboutCaption);
    ASSERT_NE(about, nullptr);
    focus = ::GetDlgItem(about, IDOK);
  }
  ::PostMessageA(focus, kKeyboardHelpRequest, 0, 0);

  DWORD viewer = 0;
  HWND box = nullptr;
  std::string text;
  // Wine's viewer is a process of its own; on a loaded machine it starts
  // slowly. Its box saying that the file is missing may not be its first
  // visible window.
  ASSERT_TRUE(WaitFor(
      "the help viewer's box about the missing help file",
      [&] {
        box = FindVisibleWindowOfProgram("winhlp32.exe", &viewer);
        return box && ClassOf(box) == "#32770" && TryTextOf(::GetDlgItem(box, 0xFFFF), &text);
      },
      std::chrono::milliseconds(60000)));
  const std::string helpFile = Folder() + "\\" + AppName() + ".HLP";
  EXPECT_NE(text.find("'" + helpFile + "'"), std::string::npos) << text;
  PostCommand(box, IDNO);  // do not look for the file
  EXPECT_TRUE(EndStartedProcess(viewer, std::chrono::milliseconds(10000)));

  // The dialog that had the key is usable again.
  if (about) {
    PostKey(::GetDlgItem(about, IDOK), VK_RETURN);
    ASSERT_TRUE(app.WaitForWindowGone(about));
  }
  ASSERT_TRUE(app.Flush());
  EXPECT_TRUE(app.Running());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HelpKey, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "InTheAboutBox" : "InTheMainDialog");
});

// The screenshots for the documentation, of the dialog with its defaults
// and of the About box over it.
TEST_F(About, Screenshots) {
  const char* dirEnv = std::getenv("KESTRUM_SCREENSHOTS");
  if (!dirEnv || !*dirEnv) GTEST_SKIP() << "KESTRUM_SCREENSHOTS names no folder";
  const std::string dir = WinPath(dirEnv);
  ::CreateDirectoryA(dir.c_str(), nullptr);
  KestrumApp& app = Launch();
  ASSERT_TRUE(Screenshot(app.dialog(), dir + "\\kestrum-main.png", Folder()));
  app.SysCommand(0x10);
  const HWND about = app.WaitForWindow(kAboutCaption);
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(Screenshot(about, dir + "\\kestrum-about.png", Folder()));
  PostKey(::GetDlgItem(about, IDOK), VK_RETURN);
  ASSERT_TRUE(app.WaitForWindowGone(about));
  for (const char* name : {"\\kestrum-main.png", "\\kestrum-about.png"}) {
    const test::Bytes png = test::ReadFileBytes(dir + name);
    ASSERT_GT(png.size(), 8u) << name;
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << name;
  }
}

}  // namespace
}  // namespace kestrum::e2e
