// The main dialog in this process, on the program's own templates, with the
// settings in memory: the form after opening, the system menu and About box,
// the icons, F1 through the help seam, and the ways the dialog ends.
#include "ui/generator_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "res/resource.h"
#include "settings/settings.h"
#include "ui_test_support.h"

namespace kestrum {
namespace {

using namespace profile;
using test::App;
using test::MemoryProfileStore;
using test::RunModal;
using test::UiInvoker;
using test::WaitFor;

// Runs the main dialog against a store in memory and follows what its user would see. SetUp takes
// the store from App().Reset(), a test plants settings in it, and Run then opens dlg_, so anything
// the dialog should load must be stored before Run. The driver works beside the open dialog: it
// posts commands and waits for windows, and uses ui.Run for steps that belong on the dialog's
// thread. After Run the test checks the copied values, the store's log of writes, and the boxes
// and help calls that App() recorded.
bool Checked(HWND dlg, int id) {
  return ::SendMessageA(::GetDlgItem(dlg, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string Text(HWND dlg, int id) {
  return GetWindowTextString(::GetDlgItem(dlg, id));
}

// Windows opened by the dialog, such as the About box or a chooser, are looked up on this thread,
// so a window of the same title in another program is not taken for them.
DWORD ThreadOf(HWND window) {
  return ::GetWindowThreadProcessId(window, nullptr);
}

class GeneratorDlgTest : public ::testing::Test {
 protected:
  // Reset hands back the store that the dialog will read, emptied for this test.
  void SetUp() override { store_ = &App().Reset(); }

  // Runs the main dialog as the application's main window.
  INT_PTR Run(const std::function<void(HWND, const UiInvoker&)>& driver) {
    // Set before the dialog opens, so the application already knows its main window during
    // start-up.
    App().m_pMainWnd = &dlg_;
    return RunModal(dlg_, "Kestrum", driver);
  }

  // Opens the About box with a system command and waits for it.
  static HWND OpenAbout(HWND main, WPARAM command) {
    ::PostMessageA(main, WM_SYSCOMMAND, command, 0);
    // The command was posted, not sent: the About box is modal, and a sent command would not
    // return until somebody closed it.
    HWND about = nullptr;
    WaitFor("the About box", [&] {
      return (about = test::FindThreadWindow(ThreadOf(main), "About Kestrum")) != nullptr;
    });
    // Null if the box did not come up; the wait has then already failed the test, and callers just
    // skip their next steps.
    return about;
  }

  // The focus of a dialog as its user meets it: activated first, in the
  // same step on its thread, since any window of another program on the
  // display may have taken the activation, and the focus with it, since.
  static HWND FocusOnceActive(HWND dialog) {
    ::SetActiveWindow(dialog);
    // GetFocus sees the focus of the calling thread alone, so this has to be called from within
    // ui.Run.
    return ::GetFocus();
  }

  // F1 as the system reports it: WM_HELP to the control that has the focus,
  // which passes it on to its dialog.
  static void SendHelp(const UiInvoker& ui, HWND control, bool* sent) {
    ui.Run([&] {
      ::SetFocus(control);
      // Read back because SetFocus can be refused. The caller learns through sent whether the help
      // request really went to its control.
      HWND focus = ::GetFocus();
      *sent = focus == control;
      HELPINFO info = {};
      info.cbSize = sizeof info;
      info.iContextType = HELPINFO_WINDOW;
      info.hItemHandle = focus;
      if (focus) ::SendMessageA(focus, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
  }

  // Not owned here; it belongs to the application object.
  MemoryProfileStore* store_ = nullptr;
  // A member rather than a local of Run, so its state and icon can still be read after the window
  // is gone.
  CGeneratorDlg dlg_;
};

TEST_F(GeneratorDlgTest, OpensWithTheDefaultsOfAnEmptyStore) {
  // The flags start out as the opposite of what is expected, so a step that did not run cannot
  // pass.
  bool table0 = false, table1 = true, help0 = false, help1 = true;
  std::string box, label;
  LRESULT limit = 0;
  bool imageFresh = false, planesAbsent = false, focusOnFirstButton = false;
  Run([&](HWND w, const UiInvoker& ui) {
    ui.Run([&] {
      focusOnFirstButton = FocusOnceActive(w) == ::GetDlgItem(w, IDC_SELECT_OUT_FILE);
      table0 = Checked(w, IDC_TABLE0);
      // Stands for the two other table buttons together; neither may be checked.
      table1 = Checked(w, IDC_TABLE1) || Checked(w, IDC_BMP_TABLE);
      help0 = Checked(w, IDC_HELP_PROGRAM0);
      help1 = Checked(w, IDC_HELP_PROGRAM1);
      box = Text(w, IDC_HELP_EDIT);
      label = Text(w, IDC_OUTFILE_LABEL);
      limit = ::SendMessageA(::GetDlgItem(w, IDC_HELP_EDIT), EM_GETLIMITTEXT, 0, 0);
      imageFresh = true;
      // A fresh table image is 0xFF throughout; a single other byte clears the flag.
      for (auto b : dlg_.m_State.m_TableImage) imageFresh = imageFresh && b == 0xFF;
      planesAbsent = !dlg_.m_Generator.m_pBmpPlanes;
    });
  });
  EXPECT_TRUE(table0);
  EXPECT_FALSE(table1);
  EXPECT_TRUE(help0);
  EXPECT_FALSE(help1);
  EXPECT_EQ(box, "Enter Help 0 Text Here");
  EXPECT_EQ(label, "c:\\default.bin");
  // This limits what a user can type. Text set by the program may be longer, as the test of the
  // long stored text shows.
  EXPECT_EQ(limit, 511);
  EXPECT_TRUE(imageFresh);
  EXPECT_TRUE(planesAbsent);
  EXPECT_TRUE(focusOnFirstButton);
}

// One pair of stored settings and what the form makes of it. The settings are given as text, as
// the store keeps them, so values that fit no button can be tried as well.
struct StoredChoice {
  const char* name;
  const char* kind;
  const char* selector;
  int checkedTable;  // control id, or 0 for none
  int checkedHelp;
  const char* box;
  std::int32_t kindAfter, selectorAfter;  // after an exchange from the controls
};

class StoredChoiceTest : public GeneratorDlgTest,
                         public ::testing::WithParamInterface<StoredChoice> {};

// A selector of 7 checks neither help button but still brings up H1, as 1 and -1 do; 0 brings up
// H0. Reading the controls back then turns 7 into -1, because no button of the group is checked.
TEST_P(StoredChoiceTest, ValuesOutsideTheGroupsCheckNothing) {
  const StoredChoice& c = GetParam();
  store_->Set(kIntsSection, kTableSelected, c.kind);
  store_->Set(kIntsSection, kHelpEditSelect, c.selector);
  store_->Set(kStringsSection, kHelp0Text, "H0");
  store_->Set(kStringsSection, kHelp1Text, "H1");
  std::string box;
  // Neither a control id nor the 0 for no button, so it fails the comparison if the step does not
  // run.
  int table = -5, help = -5;
  std::int32_t kindAfter = 99, selectorAfter = 99;
  Run([&](HWND w, const UiInvoker& ui) {
    ui.Run([&] {
      table = 0;
      for (int id : {IDC_TABLE0, IDC_TABLE1, IDC_BMP_TABLE})
        if (Checked(w, id)) table = id;
      help = 0;
      for (int id : {IDC_HELP_PROGRAM0, IDC_HELP_PROGRAM1})
        if (Checked(w, id)) help = id;
      box = Text(w, IDC_HELP_EDIT);
      // Comes after the controls have been looked at, because it replaces the loaded numbers with
      // what the buttons say.
      dlg_.UpdateData(true);
      kindAfter = dlg_.m_State.m_TableSelected;
      selectorAfter = dlg_.m_State.m_HelpEditSelect;
    });
  });
  EXPECT_EQ(table, c.checkedTable);
  EXPECT_EQ(help, c.checkedHelp);
  EXPECT_EQ(box, c.box);
  EXPECT_EQ(kindAfter, c.kindAfter);
  EXPECT_EQ(selectorAfter, c.selectorAfter);
}

// The name field becomes the end of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredChoiceTest,
    ::testing::Values(
        StoredChoice{"Table1Help1", "1", "1", IDC_TABLE1, IDC_HELP_PROGRAM1, "H1", 1, 1},
        StoredChoice{"BmpTableSelector7", "2", "7", IDC_BMP_TABLE, 0, "H1", 2, -1},
        StoredChoice{"Kind3SelectorMinus1", "3", "-1", 0, 0, "H1", -1, -1},
        StoredChoice{"Table0Help0", "0", "0", IDC_TABLE0, IDC_HELP_PROGRAM0, "H0", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeneratorDlgTest, LongStoredHelpTextIsShownWhole) {
  std::string text;
  // Ten lines of 8 characters and eighty of 9 make 800, well over the typing limit of 511.
  for (int i = 0; i < 90; ++i) text += "line " + std::to_string(i) + "\r\n";
  ASSERT_GT(text.size(), 511u);
  store_->Set(kStringsSection, kHelp0Text, text);
  std::string box;
  Run([&](HWND w, const UiInvoker& ui) { ui.Run([&] { box = Text(w, IDC_HELP_EDIT); }); });
  EXPECT_EQ(box, text);
}

TEST_F(GeneratorDlgTest, AboutItemFollowsASeparatorAtTheEndOfTheSystemMenu) {
  int count = 0;
  UINT separatorType = 0, itemId = 0;
  std::string itemText;
  Run([&](HWND w, const UiInvoker& ui) {
    ui.Run([&] {
      // FALSE asks for the window's own menu as it stands. TRUE would put back the standard menu
      // and lose the added items.
      HMENU menu = ::GetSystemMenu(w, FALSE);
      count = ::GetMenuItemCount(menu);
      MENUITEMINFOA sep = {};
      sep.cbSize = sizeof sep;
      sep.fMask = MIIM_FTYPE;
      ::GetMenuItemInfoA(menu, count - 2, TRUE, &sep);
      separatorType = sep.fType;
      // The last position; the separator was read by position too, one before it, since a
      // separator has no useful id to look for.
      itemId = ::GetMenuItemID(menu, count - 1);
      char buf[64] = {};
      ::GetMenuStringA(menu, count - 1, buf, sizeof buf, MF_BYPOSITION);
      itemText = buf;
    });
  });
  ASSERT_GE(count, 2);
  EXPECT_TRUE(separatorType & MFT_SEPARATOR);
  EXPECT_EQ(itemId, static_cast<UINT>(IDM_ABOUT));
  EXPECT_EQ(itemText, "&About Kestrum...");
}

TEST_F(GeneratorDlgTest, WindowIconsAndDragIconAreTheApplicationIcon) {
  LRESULT big = 0, small = 0, drag = 0;
  Run([&](HWND w, const UiInvoker&) {
    big = ::SendMessageA(w, WM_GETICON, ICON_BIG, 0);
    small = ::SendMessageA(w, WM_GETICON, ICON_SMALL, 0);
    drag = ::SendMessageA(w, WM_QUERYDRAGICON, 0, 0);
  });
  // Without an icon, three answers of zero would match a null handle and the comparisons would
  // pass.
  ASSERT_NE(dlg_.m_hIcon, nullptr);
  EXPECT_EQ(big, reinterpret_cast<LRESULT>(dlg_.m_hIcon));
  EXPECT_EQ(small, reinterpret_cast<LRESULT>(dlg_.m_hIcon));
  EXPECT_EQ(drag, reinterpret_cast<LRESULT>(dlg_.m_hIcon));
}

// The parameter is the raw wParam of WM_SYSCOMMAND, not a menu id, so that extra bits can be
// tried.
class AboutCommandTest : public GeneratorDlgTest, public ::testing::WithParamInterface<WPARAM> {};

TEST_P(AboutCommandTest, OpensTheAboutBoxOverADisabledMainDialog) {
  HWND about = nullptr;
  bool mainEnabled = true, focusOnOk = false, closed = false, enabledAfter = false;
  RECT mainRect = {}, aboutRect = {};
  Run([&](HWND w, const UiInvoker& ui) {
    about = OpenAbout(w, GetParam());
    // Nothing to measure or close; the null handle fails the assertion after Run.
    if (!about) return;
    ::GetWindowRect(w, &mainRect);
    ::GetWindowRect(about, &aboutRect);
    ui.Run([&] {
      // Read while the About box is open, since the main dialog is enabled again once the box
      // closes.
      mainEnabled = ::IsWindowEnabled(w) != FALSE;
      focusOnOk = FocusOnceActive(about) == ::GetDlgItem(about, IDOK);
    });
    ::PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
    closed = WaitFor("the About box to close", [&] { return !::IsWindow(about); });
    enabledAfter = WaitFor("the main dialog to be enabled again",
                           [&] { return ::IsWindowEnabled(w) != FALSE; });
  });
  ASSERT_NE(about, nullptr);
  EXPECT_FALSE(mainEnabled);
  EXPECT_TRUE(focusOnOk);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(enabledAfter);
  // Centred over the main dialog, to the pixel that integer halves allow.
  EXPECT_NEAR(aboutRect.left + aboutRect.right, mainRect.left + mainRect.right, 1);
  // Top plus bottom is twice the centre. A box 200 high over a dialog of 301 starts at 50 and sums
  // to 300 against 301, hence the tolerance of 1.
  EXPECT_NEAR(aboutRect.top + aboutRect.bottom, mainRect.top + mainRect.bottom, 1);
}

// 0x1F differs from 0x10 in the low four bits, which Windows keeps for its own use in
// WM_SYSCOMMAND, and 0x10010 differs above the low word. Both still have to open the box.
INSTANTIATE_TEST_SUITE_P(Commands, AboutCommandTest, ::testing::Values(0x10, 0x1F, 0x10010),
                         [](const auto& info) {
                           char name[16];
                           // Seven letters, up to eight hex digits and the closing zero fill the
                           // 16 bytes exactly.
                           std::snprintf(name, sizeof name, "Command%X",
                                         static_cast<unsigned>(info.param));
                           return std::string(name);
                         });

// The two commands lie just outside the range that opens the box: 0x0F is one below 0x10, and 0x20
// is one above 0x1F.
TEST_F(GeneratorDlgTest, OtherSystemCommandsOpenNoAboutBox) {
  bool probeSeen = false;
  // Not null to begin with, so the null expected below must come from a real search.
  HWND about = reinterpret_cast<HWND>(1);
  Run([&](HWND w, const UiInvoker&) {
    ::PostMessageA(w, WM_SYSCOMMAND, 0x20, 0);
    ::PostMessageA(w, WM_SYSCOMMAND, 0x0F, 0);
    // Posted messages are taken in order: once the probe has run, so have they.
    ::PostMessageA(w, WM_COMMAND, test::TestApp::kAppProbeCommand, 0);
    probeSeen = WaitFor("the probe command", [] { return App().appProbeCalls == 1; });
    about = test::FindThreadWindow(ThreadOf(w), "About Kestrum");
  });
  EXPECT_TRUE(probeSeen);
  EXPECT_EQ(about, nullptr);
}

TEST_F(GeneratorDlgTest, F1AsksForTheContextOfTheDialogThatHasTheFocus) {
  HWND main = nullptr;
  bool sentMain = false, sentAbout = false;
  Run([&](HWND w, const UiInvoker& ui) {
    main = w;
    SendHelp(ui, ::GetDlgItem(w, IDC_HELP_EDIT), &sentMain);
    // The main dialog's help call has been made by now, so the calls are recorded in the order
    // main dialog, About box.
    if (HWND about = OpenAbout(w, IDM_ABOUT)) {
      SendHelp(ui, ::GetDlgItem(about, IDOK), &sentAbout);
      ::PostMessageA(about, WM_COMMAND, IDOK, 0);
      WaitFor("the About box to close", [&] { return !::IsWindow(about); });
    }
  });
  ASSERT_TRUE(sentMain);
  ASSERT_TRUE(sentAbout);
  const auto calls = App().HelpCalls();
  ASSERT_EQ(calls.size(), 2u);
  // In the order of the calls: the main dialog's context, then the About box's. The owner is the
  // main dialog for both.
  const DWORD contexts[] = {0x20066, 0x20064};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(calls[i].owner, main);
    EXPECT_EQ(calls[i].file, "C:\\Programs\\Kestrum.HLP");
    EXPECT_EQ(calls[i].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(calls[i].data, contexts[i]);
  }
  EXPECT_TRUE(App().Boxes().empty());
}

TEST_F(GeneratorDlgTest, F1WithAModifierHeldAsksForNothing) {
  bool sent = false;
  Run([&](HWND w, const UiInvoker& ui) {
    HWND button = ::GetDlgItem(w, IDC_GENERATE_FILE);
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
      // SetKeyboardState changes the key state of the calling thread, so it has to run on the
      // dialog's thread to be noticed there.
      ui.Run([&] {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        // The high bit means that the key is down. The other keys keep the state just read.
        keys[key] = 0x80;
        ::SetKeyboardState(keys);
      });
      SendHelp(ui, button, &sent);
      ui.Run([&] {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        // Released before the next round, so that the modifiers are tried one at a time.
        keys[key] = 0;
        ::SetKeyboardState(keys);
      });
    }
    // With the keys released again, F1 does ask: the route itself works.
    SendHelp(ui, button, &sent);
  });
  ASSERT_TRUE(sent);
  // The three requests with a key held leave no call, and the one after them leaves this one.
  EXPECT_EQ(App().HelpCalls().size(), 1u);
}

TEST_F(GeneratorDlgTest, HelpViewerThatFailsIsReported) {
  // Makes the help seam report failure. The call is still recorded, so the test can tell a failed
  // viewer from one that was not asked.
  App().winHelpSucceeds = false;
  bool sent = false;
  Run([&](HWND w, const UiInvoker& ui) { SendHelp(ui, ::GetDlgItem(w, IDC_TABLE1), &sent); });
  ASSERT_TRUE(sent);
  EXPECT_EQ(App().HelpCalls().size(), 1u);
  const auto boxes = App().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Failed to launch help.");
}

TEST_F(GeneratorDlgTest, CloseSavesTheBoxTextAndEndsAsCancel) {
  const INT_PTR result = Run([&](HWND w, const UiInvoker& ui) {
    // Typed into the box without leaving it, so closing has to fetch the text itself.
    ui.Run([&] { ::SetWindowTextA(::GetDlgItem(w, IDC_HELP_EDIT), "typed\r\ntext"); });
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    WaitFor("the dialog to end", [&] { return !::IsWindow(w); });
  });
  EXPECT_EQ(result, IDCANCEL);
  // With an empty store Help 0 is selected, so the box's text belongs to that entry.
  EXPECT_EQ(store_->Find(kStringsSection, kHelp0Text), "typed\r\ntext");
  EXPECT_EQ(store_->Find(kIntsSection, kTableSelected), "0");
  EXPECT_TRUE(App().Boxes().empty());
}

TEST_F(GeneratorDlgTest, CloseThatCannotSaveSaysSoAndStillEnds) {
  // Set before the dialog opens, so it starts with the defaults and then meets the refusal when it
  // saves.
  store_->SetUnreachable(true);
  const INT_PTR result = Run([&](HWND w, const UiInvoker&) {
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    WaitFor("the dialog to end", [&] { return !::IsWindow(w); });
  });
  EXPECT_EQ(result, IDCANCEL);
  const auto boxes = App().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "The settings could not be saved. Changes made since Kestrum started will be lost.");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(GeneratorDlgTest, EscapeInTheEditBoxCancelsWithoutSaving) {
  const INT_PTR result = Run([&](HWND w, const UiInvoker& ui) {
    HWND edit = ::GetDlgItem(w, IDC_HELP_EDIT);
    // Gives the box a changed text, so there is something that could wrongly be saved.
    ui.Run([&] {
      ::SetFocus(edit);
      ::SetWindowTextA(edit, "not to be kept");
    });
    ::PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1);
    ::PostMessageA(edit, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    WaitFor("the dialog to end", [&] { return !::IsWindow(w); });
  });
  EXPECT_EQ(result, IDCANCEL);
  // The log also holds refused writes, so an empty one means that no save was even tried.
  EXPECT_TRUE(store_->attemptedWrites().empty());
}

TEST_F(GeneratorDlgTest, EnterOnARadioButtonEndsAsOkWithoutSaving) {
  const INT_PTR result = Run([&](HWND w, const UiInvoker& ui) {
    HWND radio = ::GetDlgItem(w, IDC_TABLE1);
    // BM_CLICK checks the button as a mouse click would. Enter on a radio button then falls to the
    // dialog's default OK, which runs the exchange but saves nothing.
    ui.Run([&] {
      ::SendMessageA(radio, BM_CLICK, 0, 0);
      ::SetFocus(radio);
    });
    ::PostMessageA(radio, WM_KEYDOWN, VK_RETURN, 1);
    ::PostMessageA(radio, WM_KEYUP, VK_RETURN, 0xC0000001);
    WaitFor("the dialog to end", [&] { return !::IsWindow(w); });
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg_.m_State.m_TableSelected, 1);  // the exchange of the default OK ran
  EXPECT_TRUE(store_->attemptedWrites().empty());
}

TEST_F(GeneratorDlgTest, EnterRightAfterOpeningPressesSelectOutFile) {
  bool isDefault = false, chooserOpened = false, chooserClosed = false;
  Run([&](HWND w, const UiInvoker& ui) {
    HWND button = ::GetDlgItem(w, IDC_SELECT_OUT_FILE);
    // A push button with the focus takes over as the default, so Enter goes to it and not to OK,
    // unlike on a radio button.
    ui.Run([&] {
      isDefault = (::SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
    });
    ::PostMessageA(button, WM_KEYDOWN, VK_RETURN, 1);
    ::PostMessageA(button, WM_KEYUP, VK_RETURN, 0xC0000001);
    HWND chooser = nullptr;
    chooserOpened = WaitFor("the output chooser", [&] {
      return (chooser = test::FindThreadWindow(ThreadOf(w), "Save As")) != nullptr;
    });
    // The chooser is modal over the main dialog and has to be closed before that one can end.
    if (chooser) {
      ::PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
      chooserClosed = WaitFor("the chooser to close", [&] { return !::IsWindow(chooser); });
    }
  });
  EXPECT_TRUE(isDefault);
  EXPECT_TRUE(chooserOpened);
  EXPECT_TRUE(chooserClosed);
  EXPECT_TRUE(store_->attemptedWrites().empty());
}

// The framework's own box: captioned with the application name, owned by
// the main dialog, with an OK button; the dialog ends once it is dismissed.
TEST_F(GeneratorDlgTest, RealBoxIsCaptionedWithTheApplicationNameAndOwnedByTheDialog) {
  // Provokes the box: closing cannot save the settings. Real boxes are switched on because the
  // recorded ones have no window to examine.
  store_->SetUnreachable(true);
  App().showRealBoxes = true;
  HWND box = nullptr, owner = nullptr, main = nullptr;
  std::string text;
  bool hasOk = false;
  const INT_PTR result = Run([&](HWND w, const UiInvoker&) {
    main = w;
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    // The main dialog has the same title as the box, so w is passed as well to tell them apart.
    if (!WaitFor("the settings box", [&] {
          return (box = test::FindThreadWindow(ThreadOf(w), App().m_AppName, w)) != nullptr;
        }))
      return;
    owner = ::GetWindow(box, GW_OWNER);
    // The text of a system message box sits in a static control with this id.
    text = GetWindowTextString(::GetDlgItem(box, 0xFFFF));
    hasOk = ::GetDlgItem(box, IDOK) != nullptr;
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    // The dialog's closing is held up inside the box and goes on after its OK.
    WaitFor("the dialog to end", [&] { return !::IsWindow(w); });
  });
  EXPECT_EQ(App().m_AppName, "Kestrum");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(owner, main);
  EXPECT_TRUE(hasOk);
  EXPECT_EQ(text, kSettingsNotSavedText);
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
}  // namespace kestrum
