// The main dialog's commands as a person uses them: the file choosers, the
// help-text radio buttons, typing into the box, and the ways of closing.
#include <gtest/gtest.h>

#include "tests/app/e2e_fixture.h"

namespace kestrum::e2e {
namespace {

// Drives the main dialog through its controls and checks two places: what the dialog shows, and
// what the registry holds once it has closed. Launch seeds the stored values a test depends on;
// settings it leaves out start from their defaults. The program runs in its own process, so the
// tests let it catch up with Flush or WaitFor before they read the dialog. The close box saves the
// settings, while the endings in the last group must leave them as stored.
class Commands : public KestrumE2E {};

TEST_F(Commands, OutputChooserAddsTheExtensionAndKeepsTypedText) {
  KestrumApp& app = Launch();
  TypeAtEndOfBox(" typed");
  app.Click(kSelectOutFile);
  // The name is given without an extension, so the ".bin" in the label and in the saved value must
  // come from the chooser step.
  ASSERT_TRUE(app.ChooseFile("Save As", File("chosen")));
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(app.Text(kOutFileLabel), File("chosen.bin"));
  EXPECT_EQ(app.Text(kHelpEdit), std::string(kDefaultHelp0) + " typed");
  CloseWithCloseBox();
  EXPECT_EQ(ReadValue(AppName(), kStrings, "m_DestFilePath").text, File("chosen.bin"));
}

TEST_F(Commands, CancelledOutputChooserKeepsPathAndTypedText) {
  const std::string dest = File("kept.bin");
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", dest}});
  TypeAtEndOfBox(" typed");
  app.Click(kSelectOutFile);
  ASSERT_TRUE(app.CancelChooser("Save As"));
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(app.Text(kOutFileLabel), dest);
  // Coming back from the chooser must not refill the box from the stored help text, which lacks
  // what was typed.
  EXPECT_EQ(app.Text(kHelpEdit), std::string(kDefaultHelp0) + " typed");
}

// An existing file asks for confirmation first; declining keeps the chooser
// open, and cancelling it then keeps the path.
TEST_F(Commands, ChoosingAnExistingOutputFileAsksFirst) {
  const std::string dest = File("kept.bin");
  const std::string existing = File("existing.bin");
  test::WriteFileBytes(existing, {1, 2, 3});
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", dest}});
  app.Click(kSelectOutFile);
  const HWND chooser = app.WaitForWindow("Save As");
  ASSERT_NE(chooser, nullptr);
  HWND field = nullptr;
  ASSERT_TRUE(WaitFor("the chooser's file-name field",
                      [&] { return (field = ::GetDlgItem(chooser, 0x47C)) != nullptr; }));
  ASSERT_TRUE(SetTextOf(field, existing));
  // The chooser is confirmed by hand here instead of through ChooseFile, because the test has to
  // stop at the question that comes up in between.
  PostCommand(chooser, IDOK);

  HWND question = nullptr;
  ASSERT_TRUE(WaitFor("the question about the existing file", [&] {
    // The question is found by exclusion, not by its caption: a visible window of the process that
    // is neither the chooser nor the main dialog and has a control with the id 0xFFFF.
    for (HWND w : WindowsOfProcess(app.processId()))
      if (w != chooser && w != app.dialog() && ::IsWindowVisible(w) && ::GetDlgItem(w, 0xFFFF))
        question = w;
    return question != nullptr;
  }));
  // The platform's own words, e.g. "File already exists. Do you want to replace it?"
  EXPECT_NE(TextOf(::GetDlgItem(question, 0xFFFF)).find("exists"), std::string::npos)
      << TextOf(::GetDlgItem(question, 0xFFFF));
  PostCommand(question, IDNO);
  ASSERT_TRUE(app.WaitForWindowGone(question));
  // Had declining closed the chooser, it would be closed once the queue is worked off.
  ASSERT_TRUE(app.Flush());
  EXPECT_TRUE(::IsWindow(chooser) && ::IsWindowVisible(chooser)) << "declining closed the chooser";
  ASSERT_TRUE(app.CancelChooser("Save As"));
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(app.Text(kOutFileLabel), dest);
  EXPECT_EQ(test::ReadFileBytes(existing), (test::Bytes{1, 2, 3}));
}

TEST_F(Commands, EnterRightAfterOpeningOpensTheOutputChooser) {
  KestrumApp& app = Launch();
  app.Key(kSelectOutFile, VK_RETURN);
  EXPECT_TRUE(app.CancelChooser("Save As"));
  ASSERT_TRUE(app.Flush());
  EXPECT_TRUE(app.Running());
}

TEST_F(Commands, BitmapChooserTakesANameThatDoesNotExist) {
  KestrumApp& app = Launch();
  const DialogState before = ReadDialogState(app);
  app.Click(kSelectBmpFile);
  ASSERT_TRUE(app.ChooseFile("Open", File("not there.bmp")));
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(ReadDialogState(app), before);  // the label shows the output path only
  CloseWithCloseBox();
  // The dialog's labels give no sign of the bitmap path, so the saved value is this test's
  // evidence that the choice was taken.
  EXPECT_EQ(ReadValue(AppName(), kStrings, "m_BMPFilePath").text, File("not there.bmp"));
}

// Both ways: the edits of help text 0 survive a look at help text 1, and
// the edits of help text 1 a look at help text 0.
TEST_F(Commands, SwitchingHelpTextsKeepsTheEdits) {
  const std::string edited0 = std::string(kDefaultHelp0) + " edited";
  const std::string edited1 = std::string(kDefaultHelp1) + " changed";
  KestrumApp& app = Launch();
  TypeAtEndOfBox(" edited");
  app.Click(kHelpProgram1);
  // The switch must be complete before more is typed; otherwise " changed" would be added to help
  // text 0.
  ASSERT_TRUE(
      WaitFor("help text 1 in the box", [&] { return app.Text(kHelpEdit) == kDefaultHelp1; }));
  EXPECT_TRUE(app.Checked(kHelpProgram1));
  EXPECT_FALSE(app.Checked(kHelpProgram0));
  TypeAtEndOfBox(" changed");
  app.Click(kHelpProgram0);
  ASSERT_TRUE(
      WaitFor("the edited help text 0 in the box", [&] { return app.Text(kHelpEdit) == edited0; }));
  EXPECT_TRUE(app.Checked(kHelpProgram0));
  EXPECT_FALSE(app.Checked(kHelpProgram1));
  // Going back to help text 1 shows that its edit was kept when the box switched away from it.
  app.Click(kHelpProgram1);
  ASSERT_TRUE(WaitFor("the edited help text 1 in the box", [&] {
    return app.Text(kHelpEdit) == edited1;
  })) << app.Text(kHelpEdit);
  CloseWithCloseBox();
  EXPECT_EQ(ReadValue(AppName(), kStrings, "m_Help0Text").text, edited0);
  EXPECT_EQ(ReadValue(AppName(), kStrings, "m_Help1Text").text, edited1);
}

TEST_F(Commands, ChoosingTheShownHelpTextAgainDropsTheEdits) {
  KestrumApp& app = Launch();
  TypeAtEndOfBox(" dropped");
  ASSERT_TRUE(app.Flush());
  // Without this check the test would also pass if the typing had never arrived and there was
  // nothing to drop.
  ASSERT_EQ(app.Text(kHelpEdit), std::string(kDefaultHelp0) + " dropped");
  app.Click(kHelpProgram0);
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(app.Text(kHelpEdit), kDefaultHelp0);
  EXPECT_TRUE(app.Checked(kHelpProgram0));
}

TEST_F(Commands, StoredSelectorSevenThenHelpProgram1DropsTheEdits) {
  // A stored selector of 7 shows help text 1 but checks neither radio button. Text typed in that
  // state belongs to neither help text, so the click on help program 1 brings back "one".
  KestrumApp& app = Launch({{kInts, "m_HelpEditSelect", "7"}, {kStrings, "m_Help1Text", "one"}});
  EXPECT_EQ(app.Text(kHelpEdit), "one");
  EXPECT_FALSE(app.Checked(kHelpProgram0));
  EXPECT_FALSE(app.Checked(kHelpProgram1));
  TypeAtEndOfBox(" typed");
  app.Click(kHelpProgram1);
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(app.Text(kHelpEdit), "one");
  EXPECT_TRUE(app.Checked(kHelpProgram1));
  CloseWithCloseBox();
  // Both texts are read, so that typed text saved under the wrong help text would be noticed too.
  EXPECT_EQ(ReadValue(AppName(), kStrings, "m_Help0Text").text, kDefaultHelp0);
  EXPECT_EQ(ReadValue(AppName(), kStrings, "m_Help1Text").text, "one");
}

TEST_F(Commands, TypingStopsAtTheLimitOf511Characters) {
  KestrumApp& app = Launch({{kStrings, "m_Help0Text", ""}});
  // A stored empty text counts as present: the default replaces only an absent or unreadable
  // value. The box therefore starts at length 0, and of the 520 characters typed the last 9 are
  // refused.
  ASSERT_EQ(app.Text(kHelpEdit), "");
  TypeAtEndOfBox(std::string(520, 'k'));
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(app.Text(kHelpEdit), std::string(511, 'k'));
}

TEST_F(Commands, CloseBoxSavesTheBoxWithItsLineBreaks) {
  KestrumApp& app = Launch();
  // The single carriage return typed here appears in the box as the pair "\r\n", and that pair is
  // also what gets saved.
  TypeAtEndOfBox("\rsecond line");
  ASSERT_TRUE(app.Flush());
  const std::string shown = std::string(kDefaultHelp0) + "\r\nsecond line";
  ASSERT_EQ(app.Text(kHelpEdit), shown);
  CloseWithCloseBox();
  EXPECT_EQ(ReadValue(AppName(), kStrings, "m_Help0Text").text, shown);
  // Wine's own tool sees the same location and type.
  EXPECT_EQ(QueryWithRegTool(SectionKeyPath(AppName(), kInts), "m_TableSelected"), "0");
  // Neither value was stored at launch. The save writes defaults out like chosen values: a missing
  // integer loads as 0 and is written as "0".
  EXPECT_EQ(QueryWithRegTool(SectionKeyPath(AppName(), kStrings), "m_DestFilePath"), kDefaultDest);

  KestrumApp& again = Relaunch();
  EXPECT_EQ(again.Text(kHelpEdit), shown);
}

// Enter on a radio button and Escape end the dialog without saving.
struct UnsavedEnd {
  // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* name;
  int focusId;  // the control that gets the key, after a click on it if a radio button
  UINT key;
};

class EndingWithoutSaving : public KestrumE2E, public ::testing::WithParamInterface<UnsavedEnd> {};

TEST_P(EndingWithoutSaving, SavesNothing) {
  const UnsavedEnd& c = GetParam();
  KestrumApp& app = Launch({{kStrings, "m_Help0Text", "as stored"}});
  TypeAtEndOfBox(" lost");
  if (c.focusId != kHelpEdit) {
    PostMouseClick(app.Item(c.focusId));
    // Waiting for the check mark makes sure that the click has been handled before the key
    // follows.
    ASSERT_TRUE(
        WaitFor("the clicked radio button to be checked", [&] { return app.Checked(c.focusId); }));
  }
  app.Key(c.focusId, c.key);
  ASSERT_TRUE(app.WaitForExit()) << "the dialog did not end";
  // A save would write two integers and four strings. Launch stored one string and no integer, so
  // the counts 0 and 1 reveal even a partial save that left the text alone.
  EXPECT_EQ(ValueCount(SectionKeyPath(AppName(), kInts)), 0);
  EXPECT_EQ(ReadValue(AppName(), kStrings, "m_Help0Text").text, "as stored");
  EXPECT_EQ(ValueCount(SectionKeyPath(AppName(), kStrings)), 1);

  KestrumApp& again = Relaunch();
  EXPECT_EQ(again.Text(kHelpEdit), "as stored");
  // In the case that clicked table 1, this shows that the new selection was lost along with the
  // typed text.
  EXPECT_TRUE(again.Checked(kTable0));
}

// Escape is tried with only the text changed, Enter with both the text and the table selection
// changed.
INSTANTIATE_TEST_SUITE_P(Keys, EndingWithoutSaving,
                         ::testing::Values(UnsavedEnd{"EscapeInTheBox", kHelpEdit, VK_ESCAPE},
                                           UnsavedEnd{"EnterOnTable1", kTable1, VK_RETURN}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrum::e2e
