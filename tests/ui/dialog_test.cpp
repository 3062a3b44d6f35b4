// The framework dialog over a real window: radio groups, text exchange,
// silenced notifications, dispatch to the application's table, failure
// handling in the dispatcher, OK/Cancel results and centring.
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "test_dialogs.h"
#include "ui_test_support.h"

namespace kestrum {
namespace {

using test::App;
using test::RunModal;
using test::UiInvoker;

// Puts a probe dialog on the screen and checks the framework by what the controls, the handlers
// and the recorded message boxes show. RunModal opens the dialog and calls the driver while it is
// up, on a thread other than the dialog's, since drivers sleep in WaitFor until the window is
// gone. Work on the dialog object or several controls goes through ui.Run, which runs it as one
// step on the dialog's thread. Results are copied into locals that outlive the window and are
// mostly checked after RunModal returns.
constexpr UINT kThrowBadAlloc = 0x7E01;
constexpr UINT kThrowMessage = 0x7E02;
constexpr UINT kThrowEmpty = 0x7E03;
constexpr UINT kThrowOther = 0x7E04;

// A dialog with a handler for each kind of failure and public fields for its exchange. Tests
// change the fields inside ui.Run while the dialog is open, since its own handlers use them too.
class ProbeDlg : public CDialog {
 public:
  ProbeDlg() : CDialog(IDD_PROBE) {}
  const MessageMap* GetMessageMap() const override { return &kMessageMap; }
  static const MessageMap kMessageMap;

  void OnEditChange() { ++editChanges; }
  void OnThrowBadAlloc() { throw std::bad_alloc(); }
  void OnThrowMessage() { throw std::runtime_error("The probe failed."); }
  void OnThrowEmpty() { throw std::runtime_error(""); }
  // An int is no std::exception, so it has no text of its own for the dispatcher to show.
  void OnThrowOther() { throw 7; }
  void OnPaint() {
    // Counted before the throw, so a failed paint is seen too.
    ++paints;
    if (throwOnPaint) throw std::runtime_error("paint failed");
    Default();
  }

  bool DoDataExchange(CDataExchange* dx) override {
    // The chain stops at the first step that fails. The absent control comes last, so the other
    // three fields have already been exchanged when it fails.
    return DDX_Radio(dx, IDC_PROBE_RADIO_A, first) && DDX_Text(dx, IDC_PROBE_EDIT, text) &&
           DDX_Radio(dx, IDC_PROBE_RADIO_D, second) &&
           (!withAbsentControl || DDX_Text(dx, IDC_PROBE_ABSENT, text));
  }

  std::int32_t first = -1;
  std::int32_t second = -1;
  std::string text;
  bool withAbsentControl = false;
  bool throwOnPaint = false;
  int editChanges = 0;
  int paints = 0;
};

// The throwing commands are registered with notification code 0, so a WM_COMMAND whose wParam is
// just the id reaches them. EN_CHANGE arrives in the high word of wParam, with the edit control's
// id in the low word.
const MessageEntry kProbeEntries[] = {
    OnCommand(EN_CHANGE, IDC_PROBE_EDIT, &ProbeDlg::OnEditChange),
    OnCommand(0, kThrowBadAlloc, &ProbeDlg::OnThrowBadAlloc),
    OnCommand(0, kThrowMessage, &ProbeDlg::OnThrowMessage),
    OnCommand(0, kThrowEmpty, &ProbeDlg::OnThrowEmpty),
    OnCommand(0, kThrowOther, &ProbeDlg::OnThrowOther),
    OnMessage(WM_PAINT, &ProbeDlg::OnPaint),
};
// Messages without an entry above go on to the map of CDialog, which is how the probe gets its OK
// and Cancel.
const MessageMap ProbeDlg::kMessageMap = MakeMessageMap(&CDialog::kMessageMap, kProbeEntries);

bool Checked(HWND dlg, int id) {
  return ::SendMessageA(::GetDlgItem(dlg, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

class DialogTest : public ::testing::Test {
 protected:
  // App() is shared by the tests, and they compare exact numbers of boxes and calls, so what an
  // earlier test left behind has to go first.
  void SetUp() override { App().Reset(); }
};

// Checks are set straight on the buttons; the check box inside the group has
// no number, and the last checked button wins.
TEST_F(DialogTest, RadioFromControlsCountsOnlyRadioButtons) {
  // A, B and C are numbered 0, 1 and 2. With the check box and B checked the answer is 1, not 2,
  // because the check box between them takes no number. With A, B and C all checked at once it is
  // 2, the last one.
  const struct {
    bool a, check, b, c;
    std::int32_t expected;
  } cases[] = {
      {false, false, false, false, -1}, {true, false, false, false, 0},
      {false, true, false, false, -1},  {false, true, true, false, 1},
      {false, false, false, true, 2},   {true, false, true, true, 2},
      {true, true, true, false, 1},
  };
  ProbeDlg dlg;
  // The expectations inside the driver prove nothing if it is not called, so the call itself is
  // checked at the end.
  bool ran = false;
  RunModal(dlg, "Probe", [&](HWND window, const UiInvoker& ui) {
    ran = true;
    for (const auto& c : cases) {
      // 99 is the number of no button, so a result that was not written fails the comparison.
      std::int32_t got = 99;
      ui.Run([&] {
        const std::pair<int, bool> states[] = {{IDC_PROBE_RADIO_A, c.a},
                                               {IDC_PROBE_CHECK, c.check},
                                               {IDC_PROBE_RADIO_B, c.b},
                                               {IDC_PROBE_RADIO_C, c.c}};
        for (const auto& [id, on] : states)
          ::SendMessageA(::GetDlgItem(window, id), BM_SETCHECK, on ? BST_CHECKED : 0, 0);
        // Overwrites the result of the case before, which could otherwise pass for this one.
        dlg.first = 99;
        dlg.UpdateData(true);
        got = dlg.first;
      });
      EXPECT_EQ(got, c.expected) << c.a << c.check << c.b << c.c;
    }
  });
  EXPECT_TRUE(ran);
}

TEST_F(DialogTest, RadioToControlsChecksOnlyTheNumberedButton) {
  // Values from 0 to 2 pick a button. 3, one past the last, and the negative values clear the
  // whole group.
  const struct {
    std::int32_t value;
    bool a, b, c;
  } cases[] = {
      {0, true, false, false},  {1, false, true, false},   {2, false, false, true},
      {3, false, false, false}, {-1, false, false, false}, {-7, false, false, false},
  };
  ProbeDlg dlg;
  bool ran = false;
  RunModal(dlg, "Probe", [&](HWND window, const UiInvoker& ui) {
    ran = true;
    for (const auto& c : cases) {
      bool a = false, check = true, b = false, cc = false, d = false;
      ui.Run([&] {
        ::SendMessageA(::GetDlgItem(window, IDC_PROBE_CHECK), BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessageA(::GetDlgItem(window, IDC_PROBE_RADIO_D), BM_SETCHECK, BST_CHECKED, 0);
        dlg.first = c.value;
        // The second group gets its own valid value, so D ends up checked whatever first holds.
        dlg.second = 0;
        dlg.UpdateData(false);
        a = Checked(window, IDC_PROBE_RADIO_A);
        check = Checked(window, IDC_PROBE_CHECK);
        b = Checked(window, IDC_PROBE_RADIO_B);
        cc = Checked(window, IDC_PROBE_RADIO_C);
        d = Checked(window, IDC_PROBE_RADIO_D);
      });
      EXPECT_EQ(a, c.a) << c.value;
      EXPECT_EQ(b, c.b) << c.value;
      EXPECT_EQ(cc, c.c) << c.value;
      EXPECT_TRUE(check) << "the check box is no member of the group";
      EXPECT_TRUE(d) << "the next group is left to its own step";
    }
  });
  EXPECT_TRUE(ran);
}

// A text that is already shown keeps the caret and the modified flag; a new
// one replaces both. Neither change reaches the EN_CHANGE handler.
TEST_F(DialogTest, TextToControlsLeavesEqualTextAlone) {
  ProbeDlg dlg;
  bool ran = false;
  RunModal(dlg, "Probe", [&](HWND window, const UiInvoker& ui) {
    ran = true;
    HWND edit = ::GetDlgItem(window, IDC_PROBE_EDIT);
    // modifiedSame, modifiedOther and changesDuringExchange start with values that the checks
    // below reject, in case the step does not run.
    DWORD selSame = 0, selOther = 0;
    LRESULT modifiedSame = 0, modifiedOther = 1;
    std::string shown;
    int changesDuringExchange = -1;
    ui.Run([&] {
      dlg.text = "same text";
      dlg.UpdateData(false);
      ::SendMessageA(edit, EM_SETSEL, 3, 5);
      ::SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
      // Drops what the set-up counted. From here to the end of the step the count covers two
      // exchanges, one with equal text and one with new text.
      dlg.editChanges = 0;
      dlg.UpdateData(false);
      ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selSame), 0);
      modifiedSame = ::SendMessageA(edit, EM_GETMODIFY, 0, 0);
      // The edit control still has its modified flag set, so the FALSE expected afterwards must
      // come from the text being replaced.
      dlg.text = "other text";
      dlg.UpdateData(false);
      ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selOther), 0);
      modifiedOther = ::SendMessageA(edit, EM_GETMODIFY, 0, 0);
      shown = GetWindowTextString(edit);
      changesDuringExchange = dlg.editChanges;
    });
    // The selection was set to 3..5; writing the same text again would have moved it.
    EXPECT_EQ(selSame, 3u);
    EXPECT_EQ(modifiedSame, TRUE);
    EXPECT_EQ(shown, "other text");
    EXPECT_EQ(modifiedOther, FALSE);
    EXPECT_NE(selOther, 3u);
    EXPECT_EQ(changesDuringExchange, 0);

    // The same change outside an exchange does reach the handler.
    int changesOutside = 0;
    ui.Run([&] {
      ::SetWindowTextA(edit, "typed");
      changesOutside = dlg.editChanges;
    });
    // Shows that the handler is wired up, without which the zero above would mean nothing. One
    // change may notify more than once, so the exact number is left open.
    EXPECT_GE(changesOutside, 1);
  });
  EXPECT_TRUE(ran);
}

TEST_F(DialogTest, TextFromControlsTakesTheWholeText) {
  ProbeDlg dlg;
  std::string got;
  // Long enough to show up a fixed buffer of a few hundred or a few thousand characters in the
  // exchange.
  const std::string longText(5000, 'x');
  RunModal(dlg, "Probe", [&](HWND window, const UiInvoker& ui) {
    ui.Run([&] {
      HWND edit = ::GetDlgItem(window, IDC_PROBE_EDIT);
      ::SendMessageA(edit, EM_LIMITTEXT, 0, 0);
      ::SetWindowTextA(edit, longText.c_str());
      dlg.UpdateData(true);
      got = dlg.text;
    });
  });
  EXPECT_EQ(got, longText);
}

TEST_F(DialogTest, AbsentControlFailsTheExchangeWithABox) {
  ProbeDlg dlg;
  bool result = true;
  RunModal(dlg, "Probe", [&](HWND, const UiInvoker& ui) {
    ui.Run([&] {
      // On for this one exchange and off again in the same step. A later exchange with the flag
      // still set would fail as well and could add a second box to the one counted below.
      dlg.withAbsentControl = true;
      result = dlg.UpdateData(true);
      dlg.withAbsentControl = false;
    });
  });
  EXPECT_FALSE(result);
  const auto boxes = App().Boxes();
  // Stops here when there is no box, because boxes[0] would then read past the end.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Internal application error.");
  // The type also carries the button choice, so the icon bits are masked out before the
  // comparison.
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(DialogTest, UnmappedCommandGoesToTheApplication) {
  ProbeDlg dlg;
  int calls = 0;
  RunModal(dlg, "Probe", [&](HWND window, const UiInvoker&) {
    ::SendMessageA(window, WM_COMMAND, test::TestApp::kAppProbeCommand, 0);
    // SendMessage returns when the command has been handled, so the count can be read without a
    // wait.
    calls = App().appProbeCalls;
  });
  EXPECT_EQ(calls, 1);
}

TEST_F(DialogTest, HandlerExceptionsBecomeBoxesAndTheDialogGoesOn) {
  // An exception's own text is shown if it has one. An empty text and a thrown int both fall back
  // to the general message, and bad_alloc has a message of its own.
  const struct {
    UINT command;
    const char* text;
  } cases[] = {
      {kThrowBadAlloc, "Out of memory."},
      {kThrowMessage, "The probe failed."},
      {kThrowEmpty, "Internal application error."},
      {kThrowOther, "Internal application error."},
  };
  ProbeDlg dlg;
  bool alive = false;
  RunModal(dlg, "Probe", [&](HWND window, const UiInvoker&) {
    // Sent one after the other, so the boxes are recorded in the order of the table and can be
    // compared by index below.
    for (const auto& c : cases) ::SendMessageA(window, WM_COMMAND, c.command, 0);
    alive = ::IsWindow(window) && ::IsWindowVisible(window);
  });
  EXPECT_TRUE(alive);
  const auto boxes = App().Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(boxes[i].text, cases[i].text);
}

TEST_F(DialogTest, PaintExceptionIsDroppedSilently) {
  ProbeDlg dlg;
  int paints = 0;
  RunModal(dlg, "Probe", [&](HWND window, const UiInvoker& ui) {
    ui.Run([&] {
      // The flag is set, the paint forced and the flag cleared in one step. UpdateWindow delivers
      // WM_PAINT before it returns, so the count is 1 by the next line, and later paints go
      // through Default() again.
      dlg.throwOnPaint = true;
      dlg.paints = 0;
      ::InvalidateRect(window, nullptr, TRUE);
      ::UpdateWindow(window);
      paints = dlg.paints;
      dlg.throwOnPaint = false;
    });
  });
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(App().Boxes().empty());
}

TEST_F(DialogTest, ResultsOfOkCancelAndEndDialog) {
  const struct {
    WPARAM command;
    INT_PTR result;
  } cases[] = {{IDOK, IDOK}, {IDCANCEL, IDCANCEL}};
  for (const auto& c : cases) {
    ProbeDlg dlg;
    const INT_PTR result = RunModal(dlg, "Probe", [&](HWND window, const UiInvoker&) {
      ::PostMessageA(window, WM_COMMAND, c.command, 0);
      // Waits until the command itself has ended the dialog. Other drivers return with the window
      // still open and leave the closing to RunModal, which would make the result say nothing
      // about the command.
      test::WaitFor("the dialog to end", [&] { return !::IsWindow(window); });
    });
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(DialogTest, OkFromAFailingExchangeDoesNotEndTheDialog) {
  ProbeDlg dlg;
  bool stillOpen = false;
  RunModal(dlg, "Probe", [&](HWND window, const UiInvoker& ui) {
    // OK runs the exchange first, and the absent control makes it fail.
    ui.Run([&] { dlg.withAbsentControl = true; });
    ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    stillOpen = ::IsWindow(window) && ::IsWindowVisible(window);
    // Cleared so that the dialog can be closed normally afterwards.
    ui.Run([&] { dlg.withAbsentControl = false; });
  });
  EXPECT_TRUE(stillOpen);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
  // No template has this id, so no window appears for RunModal to find; DoModal is called
  // directly.
  CDialog dlg(12345);
  EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(DialogTest, ProbeOpensCentredOnTheWorkArea) {
  ProbeDlg dlg;
  RECT rect = {}, work = {};
  RunModal(dlg, "Probe", [&](HWND window, const UiInvoker&) {
    ::GetWindowRect(window, &rect);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  });
  // The space left over is halved with integer division: a work area 1000 wide and a dialog 301
  // wide give 699 / 2 = 349.
  const LONG w = rect.right - rect.left, h = rect.bottom - rect.top;
  EXPECT_EQ(rect.left, work.left + (work.right - work.left - w) / 2);
  EXPECT_EQ(rect.top, work.top + (work.bottom - work.top - h) / 2);
}

TEST(CentredOrigin, CentresThenKeepsInsideTheWorkArea) {
  const RECT work = {0, 0, 1000, 800};
  // The second row has its centre at 200,150; less half of 100x50 that is 150,125. The third
  // starts from 950,750 less 150,150, which is 800,600, and is pushed back to 700,500 to end at
  // the work area's edges. In the last row, lining up the right edge would give x = -200, so the
  // left and top limits must have the last word.
  const struct {
    RECT over;
    SIZE size;
    POINT at;
  } cases[] = {
      {{0, 0, 1000, 800}, {200, 100}, {400, 350}},
      {{100, 100, 300, 200}, {100, 50}, {150, 125}},
      {{900, 700, 1000, 800}, {300, 300}, {700, 500}},  // pushed back from the right and bottom
      {{-50, -50, 10, 10}, {200, 200}, {0, 0}},         // and from the left and top
      {{0, 0, 1000, 800}, {1200, 900}, {0, 0}},  // too big: the top-left corner stays visible
  };
  for (const auto& c : cases) {
    const POINT p = CentredOrigin(c.size, c.over, work);
    EXPECT_EQ(p.x, c.at.x);
    EXPECT_EQ(p.y, c.at.y);
  }
}

}  // namespace
}  // namespace kestrum
