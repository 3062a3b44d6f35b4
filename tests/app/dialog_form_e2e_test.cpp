// The main dialog as it opens: controls filled from the settings store, and
// the exchange from the controls that the close box runs before saving.
#include <gtest/gtest.h>

#include "tests/app/e2e_fixture.h"

namespace kestrum::e2e {
namespace {

// Starts the program with prepared stored settings and compares the controls of its main dialog,
// then the store after a close, with what those settings call for. Controls have to be read before
// CloseWithCloseBox, which takes the dialog away, and ReadValue comes after it, because closing is
// what saves. The parameterised suites run that same sequence once for each row of their tables,
// while the plain tests cover an empty store, a long text and a full set of values.
class DialogForm : public KestrumE2E {};

TEST_F(DialogForm, EmptyStoreOpensWithTheDefaults) {
  KestrumApp& app = Launch();
  DialogState expected;
  expected.label = kDefaultDest;
  expected.edit = kDefaultHelp0;
  expected.table0 = true;
  expected.help0 = true;
  EXPECT_EQ(ReadDialogState(app), expected);
  // Loading reached both sections, which creates them, still without values.
  EXPECT_EQ(ValueCount(SectionKeyPath(AppName(), kInts)), 0);
  EXPECT_EQ(ValueCount(SectionKeyPath(AppName(), kStrings)), 0);
}

struct StoredSelector {
  const char* stored;
  bool help0Checked;
  bool help1Checked;
  bool showsHelp1;
  const char* savedAfterClose;  // the exchange from the controls decides it
};

class StoredSelectorCase : public KestrumE2E,
                           public ::testing::WithParamInterface<StoredSelector> {};

TEST_P(StoredSelectorCase, ShowsTheTextAndButtonsItSelects) {
  const StoredSelector& c = GetParam();
  KestrumApp& app = Launch({{kInts, "m_HelpEditSelect", c.stored},
                            {kStrings, "m_Help0Text", "zero text"},
                            {kStrings, "m_Help1Text", "one text"}});
  EXPECT_EQ(app.Text(kHelpEdit), c.showsHelp1 ? "one text" : "zero text");
  EXPECT_EQ(app.Checked(kHelpProgram0), c.help0Checked);
  EXPECT_EQ(app.Checked(kHelpProgram1), c.help1Checked);
  CloseWithCloseBox();
  EXPECT_EQ(ReadValue(AppName(), kInts, "m_HelpEditSelect").text, c.savedAfterClose);
}

// "7" names neither button, so both stay unchecked while the box still shows the second text. With
// no button checked the close saves "-1". The last row starts from that "-1" and gets it back, so
// a second open and close changes nothing more.
INSTANTIATE_TEST_SUITE_P(Selectors, StoredSelectorCase,
                         ::testing::Values(StoredSelector{"0", true, false, false, "0"},
                                           StoredSelector{"1", false, true, true, "1"},
                                           StoredSelector{"7", false, false, true, "-1"},
                                           StoredSelector{"-1", false, false, true, "-1"}));

struct StoredKind {
  const char* stored;
  bool table0, table1, bmpTable;
  const char* savedAfterClose;
};

class StoredKindCase : public KestrumE2E, public ::testing::WithParamInterface<StoredKind> {};

TEST_P(StoredKindCase, ChecksTheButtonOfTheKind) {
  const StoredKind& c = GetParam();
  KestrumApp& app = Launch({{kInts, "m_TableSelected", c.stored}});
  EXPECT_EQ(app.Checked(kTable0), c.table0);
  EXPECT_EQ(app.Checked(kTable1), c.table1);
  EXPECT_EQ(app.Checked(kBmpTable), c.bmpTable);
  CloseWithCloseBox();
  EXPECT_EQ(ReadValue(AppName(), kInts, "m_TableSelected").text, c.savedAfterClose);
}

// "0x2" is accepted as hexadecimal, checks the same button as "2" and is saved back in decimal.
// "3" matches no button, so the close finds none checked and saves "-1".
INSTANTIATE_TEST_SUITE_P(Kinds, StoredKindCase,
                         ::testing::Values(StoredKind{"1", false, true, false, "1"},
                                           StoredKind{"2", false, false, true, "2"},
                                           StoredKind{"0x2", false, false, true, "2"},
                                           StoredKind{"3", false, false, false, "-1"}));

TEST_F(DialogForm, StoredHelpTextLongerThanTheTypingLimitIsShownWhole) {
  std::string text;
  // Pieces 0 to 9 have 16 characters and later ones 17, so the loop stops after 42 pieces with 704
  // characters. The running number makes each piece different, so a lost or repeated part shows in
  // the comparison.
  for (int i = 0; text.size() < 700; ++i) text += "line " + std::to_string(i) + " of help. ";
  KestrumApp& app = Launch({{kStrings, "m_Help0Text", text}});
  // The sizes are compared first, so a text that was cut is reported as two plain numbers before
  // the long text difference.
  EXPECT_EQ(app.Text(kHelpEdit).size(), text.size());
  EXPECT_EQ(app.Text(kHelpEdit), text);
  CloseWithCloseBox();
  EXPECT_EQ(ReadValue(AppName(), kStrings, "m_Help0Text").text, text);
}

// An exchange to the controls and one back from them give the stored values
// back: the close box saves exactly what was loaded.
TEST_F(DialogForm, ExchangeRoundTripKeepsEveryValue) {
  const std::string help0 = "first line\r\nsecond line\r\n";
  const std::string help1 = "other help, \"quoted\" and \\ slashed";
  const std::string dest = File("round trip.bin");
  const std::string bmp = File("picture.bmp");
  // Stored ahead of Launch, since the dialog is filled from the store as it opens. The selector
  // below picks the other text, so this one never appears in the edit box and must survive the
  // close without being shown.
  ASSERT_TRUE(SetRawValue(AppName(), kStrings, "m_Help0Text", REG_SZ, help0));
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"},
                            {kInts, "m_HelpEditSelect", "1"},
                            {kStrings, "m_Help1Text", help1},
                            {kStrings, "m_DestFilePath", dest},
                            {kStrings, "m_BMPFilePath", bmp}});
  EXPECT_EQ(app.Text(kOutFileLabel), dest);
  EXPECT_EQ(app.Text(kHelpEdit), help1);
  EXPECT_TRUE(app.Checked(kBmpTable));
  EXPECT_TRUE(app.Checked(kHelpProgram1));
  CloseWithCloseBox();

  const struct {
    const char* section;
    const char* name;
    std::string text;
  } saved[] = {
      {kInts, "m_TableSelected", "2"},    {kInts, "m_HelpEditSelect", "1"},
      {kStrings, "m_Help0Text", help0},   {kStrings, "m_Help1Text", help1},
      {kStrings, "m_DestFilePath", dest}, {kStrings, "m_BMPFilePath", bmp},
  };
  for (const auto& v : saved) {
    const StoredValue got = ReadValue(AppName(), v.section, v.name);
    // All rows share these three checks, so the name is added to tell which value failed.
    EXPECT_TRUE(got.present) << v.name;
    EXPECT_EQ(got.type, static_cast<DWORD>(REG_SZ)) << v.name;
    EXPECT_EQ(got.text, v.text) << v.name;
  }
}

}  // namespace
}  // namespace kestrum::e2e
