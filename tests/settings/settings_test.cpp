// The six settings over an in-memory store: the integer text, defaults,
// texts kept byte for byte, the save order and where a failed write stops it.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/memory_store.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using namespace profile;
using test::MemoryProfileStore;

// Checks the integer text conversion on its own, then loading and saving through a fixture that
// pairs a GenerationState with an in-memory store. The store tests plant entries with Set, which
// leaves no trace in the write records, call LoadSettings or SaveSettings, and compare the state
// fields, the stored texts and the recorded writes. kSaveOrder is the shared yardstick for the
// sequence of writes, so a change to that sequence has to be made there too. googletest builds a
// new fixture for each test, so stored values and armed failures do not carry over.
TEST(FormatProfileInt, PrintsLikePercentI) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {2, "2"},
      {-1, "-1"},
      {7, "7"},
      {2147483647, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatProfileInt(c.value), c.text) << c.value;
}

// The text is a C string, so a case cannot carry an embedded zero byte; StopsAtAZeroByte covers
// that input with a std::string.
struct ParseCase {
  const char* text;
  bool number;
  std::int32_t value;  // when number
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing case would be shown as raw bytes instead of its text.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class ParseProfileIntTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseProfileIntTest, ScansLikePercentI) {
  const ParseCase& c = GetParam();
  // No case expects 12345, so it reveals whether the parser wrote to its output. A text without a
  // number must return false and leave the variable untouched.
  std::int32_t value = 12345;
  EXPECT_EQ(ParseProfileInt(c.text, &value), c.number);
  EXPECT_EQ(value, c.number ? c.value : 12345) << "text \"" << c.text << "\"";
}

// Two of the wrapped values worked out: 99999999999 is 23 * 4294967296 + 1215752191, so 1215752191
// remains; -2147483649 negates 2147483649 modulo 2^32, which gives 2147483647. In "0778" the scan
// ends at the 8, leaving octal 77, which is 63. The literal "\xA0" stands apart from "1" because a
// hex escape would otherwise take the 1 as a further digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseProfileIntTest,
    testing::Values(
        // What a save writes.
        ParseCase{"2", true, 2}, ParseCase{"0", true, 0}, ParseCase{"-1", true, -1},
        ParseCase{"7", true, 7}, ParseCase{"+3", true, 3},
        // Hexadecimal after 0x or 0X.
        ParseCase{"0x2", true, 2}, ParseCase{"0XfF", true, 255}, ParseCase{"-0x10", true, -16},
        ParseCase{"0x1g", true, 1}, ParseCase{"0xffffffff", true, -1},
        ParseCase{"0x80000000", true, INT32_MIN}, ParseCase{"0x100000002", true, 2},
        // A hex mark with no hex digit after it: the 0 before it is the number.
        ParseCase{"0x", true, 0}, ParseCase{"0X", true, 0}, ParseCase{"-0x", true, 0},
        ParseCase{"0xg", true, 0}, ParseCase{"0x 5", true, 0},
        // Octal after a leading 0; 8 and 9 end it.
        ParseCase{"010", true, 8}, ParseCase{"08", true, 0}, ParseCase{"0778", true, 63},
        ParseCase{"-017", true, -15}, ParseCase{"00", true, 0}, ParseCase{"037777777777", true, -1},
        // White space first, trailing text ignored.
        ParseCase{" 1", true, 1}, ParseCase{"\t\r\n\v\f 4", true, 4}, ParseCase{"2abc", true, 2},
        ParseCase{"2 3", true, 2}, ParseCase{"12-3", true, 12}, ParseCase{"3.9", true, 3},
        // Wrap-around modulo 2^32, then the sign, then the signed reading.
        ParseCase{"4294967295", true, -1}, ParseCase{"2147483648", true, INT32_MIN},
        ParseCase{"2147483647", true, 2147483647}, ParseCase{"-2147483648", true, INT32_MIN},
        ParseCase{"-2147483649", true, 2147483647}, ParseCase{"4294967296", true, 0},
        ParseCase{"4294967298", true, 2}, ParseCase{"-4294967295", true, 1},
        ParseCase{"99999999999", true, 1215752191}, ParseCase{"18446744073709551617", true, 1},
        // No number at the place where one must start.
        ParseCase{"", false, 0}, ParseCase{"abc", false, 0}, ParseCase{"-", false, 0},
        ParseCase{"+", false, 0}, ParseCase{"- 1", false, 0}, ParseCase{"+-1", false, 0},
        ParseCase{"   ", false, 0}, ParseCase{"x1", false, 0}, ParseCase{"\x02", false, 0},
        ParseCase{"\xA0"
                  "1",
                  false, 0},
        ParseCase{".5", false, 0}));

TEST(ParseProfileInt, ReadsWhatFormatWrites) {
  for (std::int32_t v : {2, 0, -1, 1, 7, 2147483647, INT32_MIN}) {
    // 99 is not among the values tried, so a parse that left its output alone would fail the
    // comparison.
    std::int32_t back = 99;
    ASSERT_TRUE(ParseProfileInt(FormatProfileInt(v), &back));
    EXPECT_EQ(back, v);
  }
}

TEST(ParseProfileInt, StopsAtAZeroByte) {
  std::int32_t value = 0;
  // The length of 3 keeps the zero byte and the 5 in the string; without it the text would end at
  // the zero and the test would prove nothing. The literal is split so that the 5 is not read as
  // part of the octal escape.
  ASSERT_TRUE(ParseProfileInt(std::string("1\0"
                                          "5",
                                          3),
                              &value));
  EXPECT_EQ(value, 1);
}

class SettingsTest : public testing::Test {
 protected:
  GenerationState state;
  std::string helpEditText;  // the edit box's text
  MemoryProfileStore store;

  // The six fields as an empty or unreachable store leaves them.
  void ExpectDefaults() {
    EXPECT_EQ(state.m_TableSelected, 0);
    EXPECT_EQ(state.m_HelpEditSelect, 0);
    EXPECT_EQ(state.m_Help0Text, "Enter Help 0 Text Here");
    EXPECT_EQ(state.m_Help1Text, "Enter Help 1 Text Here");
    EXPECT_EQ(state.m_DestFilePath, "c:\\default.bin");
    EXPECT_EQ(state.m_BMPFilePath, "c:\\default.bmp");
  }

  // The texts all differ, so a value saved under the wrong entry shows up. With selector 0 a save
  // replaces "zero" by "edited", also in the state, so tests that save in a loop call this again
  // before each round.
  void FillFields() {
    state.m_TableSelected = 2;
    state.m_HelpEditSelect = 0;
    helpEditText = "edited";
    state.m_Help0Text = "zero";
    state.m_Help1Text = "one";
    state.m_DestFilePath = "d:\\out.bin";
    state.m_BMPFilePath = "d:\\in.bmp";
  }
};

// The index matters as well as the order: SaveStopsAtTheFirstFailedWrite pairs entry i here with
// element i of its old and fresh texts.
const std::vector<MemoryProfileStore::Key> kSaveOrder = {
    {kIntsSection, kTableSelected},   {kIntsSection, kHelpEditSelect},
    {kStringsSection, kHelp0Text},    {kStringsSection, kHelp1Text},
    {kStringsSection, kDestFilePath}, {kStringsSection, kBMPFilePath},
};

TEST_F(SettingsTest, EmptyStoreGivesDefaults) {
  EXPECT_TRUE(LoadSettings(store, state));
  ExpectDefaults();
  // Each setting is read once, even when its entry is absent.
  EXPECT_EQ(store.readCount(), 6);
  // Loading must not write the defaults back to the store.
  EXPECT_TRUE(store.attemptedWrites().empty());
}

TEST_F(SettingsTest, LoadReadsEveryStoredValue) {
  store.Set(kIntsSection, kTableSelected, "2");
  store.Set(kIntsSection, kHelpEditSelect, "-1");
  store.Set(kStringsSection, kHelp0Text, "h0");
  store.Set(kStringsSection, kHelp1Text, "h1");
  store.Set(kStringsSection, kDestFilePath, "e:\\t.bin");
  store.Set(kStringsSection, kBMPFilePath, "e:\\p.bmp");
  EXPECT_TRUE(LoadSettings(store, state));
  EXPECT_EQ(state.m_TableSelected, 2);
  EXPECT_EQ(state.m_HelpEditSelect, -1);
  EXPECT_EQ(state.m_Help0Text, "h0");
  EXPECT_EQ(state.m_Help1Text, "h1");
  EXPECT_EQ(state.m_DestFilePath, "e:\\t.bin");
  EXPECT_EQ(state.m_BMPFilePath, "e:\\p.bmp");
}

TEST_F(SettingsTest, IntegersAreNotRangeChecked) {
  store.Set(kIntsSection, kTableSelected, "7");
  // 4294967295 is 2^32 - 1, which wraps to -1 when read as a signed 32-bit value.
  store.Set(kIntsSection, kHelpEditSelect, "4294967295");
  LoadSettings(store, state);
  EXPECT_EQ(state.m_TableSelected, 7);
  EXPECT_EQ(state.m_HelpEditSelect, -1);
}

TEST_F(SettingsTest, IntegerTextWithoutNumberLoadsAsZero) {
  for (const char* text : {"abc", "", "-", "\x02"}) {
    // Starting from 5 shows that the load assigns 0. ParseProfileInt leaves its output alone on
    // such texts, so the zero has to come from the loading side.
    state.m_TableSelected = 5;
    state.m_HelpEditSelect = 5;
    store.Set(kIntsSection, kTableSelected, text);
    store.Set(kIntsSection, kHelpEditSelect, text);
    LoadSettings(store, state);
    EXPECT_EQ(state.m_TableSelected, 0) << text;
    EXPECT_EQ(state.m_HelpEditSelect, 0) << text;
  }
}

// A default stands in only for an absent entry; an entry that holds an empty text counts as
// present.
TEST_F(SettingsTest, StoredEmptyTextsStayEmpty) {
  for (const char* entry : {kHelp0Text, kHelp1Text, kDestFilePath, kBMPFilePath})
    store.Set(kStringsSection, entry, "");
  LoadSettings(store, state);
  EXPECT_EQ(state.m_Help0Text, "");
  EXPECT_EQ(state.m_Help1Text, "");
  EXPECT_EQ(state.m_DestFilePath, "");
  EXPECT_EQ(state.m_BMPFilePath, "");
}

TEST_F(SettingsTest, TextsRoundTripByteForByte) {
  const std::string lines = "first\r\nsecond\r\n\r\nlast\r\n";
  std::string longText;
  // 70000 characters go past 65535, so a length kept in 16 bits or a 64 KB buffer would cut the
  // text.
  for (int i = 0; i < 70000; ++i) longText += static_cast<char>('a' + i % 26);
  std::string highBytes;
  // Covers each byte value except zero. The counter is an int because an 8-bit one could never
  // reach 256 and the loop would not end.
  for (int b = 1; b < 256; ++b) highBytes += static_cast<char>(b);

  FillFields();
  // Selector 1 sends the edit text to help 1. With 0 it would overwrite the long text placed in
  // help 0 below.
  state.m_HelpEditSelect = 1;
  helpEditText = lines;
  state.m_Help0Text = longText;
  state.m_DestFilePath = highBytes;
  ASSERT_TRUE(SaveSettings(store, state, helpEditText));
  EXPECT_EQ(store.Find(kStringsSection, kHelp1Text), lines);

  // A second state makes sure the compared texts come from the store and not from the fields that
  // were saved.
  GenerationState again;
  LoadSettings(store, again);
  EXPECT_EQ(again.m_Help1Text, lines);
  EXPECT_EQ(again.m_Help0Text, longText);
  EXPECT_EQ(again.m_DestFilePath, highBytes);
  EXPECT_EQ(again.m_HelpEditSelect, 1);
}

TEST_F(SettingsTest, SaveWritesSixValuesInOrder) {
  FillFields();
  EXPECT_TRUE(SaveSettings(store, state, helpEditText));
  EXPECT_EQ(store.attemptedWrites(), kSaveOrder);
  EXPECT_EQ(store.values().size(), 6u);
  EXPECT_EQ(store.Find(kIntsSection, kTableSelected), "2");
  EXPECT_EQ(store.Find(kIntsSection, kHelpEditSelect), "0");
  // The edit text has already replaced "zero" by the time help 0 is written, since selector 0
  // picks that field.
  EXPECT_EQ(store.Find(kStringsSection, kHelp0Text), "edited");
  EXPECT_EQ(store.Find(kStringsSection, kHelp1Text), "one");
  EXPECT_EQ(store.Find(kStringsSection, kDestFilePath), "d:\\out.bin");
  EXPECT_EQ(store.Find(kStringsSection, kBMPFilePath), "d:\\in.bmp");
}

TEST_F(SettingsTest, RoundTripOfTheIntegers) {
  const struct {
    std::int32_t table, select;
    const char *tableText, *selectText;
  } cases[] = {{2, 0, "2", "0"}, {0, -1, "0", "-1"}, {1, 1, "1", "1"}};
  // The store is kept between rounds, so each save also has to overwrite the integers of the round
  // before.
  for (const auto& c : cases) {
    FillFields();
    state.m_TableSelected = c.table;
    state.m_HelpEditSelect = c.select;
    ASSERT_TRUE(SaveSettings(store, state, helpEditText));
    EXPECT_EQ(store.Find(kIntsSection, kTableSelected), c.tableText);
    EXPECT_EQ(store.Find(kIntsSection, kHelpEditSelect), c.selectText);
    GenerationState again;
    LoadSettings(store, again);
    EXPECT_EQ(again.m_TableSelected, c.table);
    EXPECT_EQ(again.m_HelpEditSelect, c.select);
  }
}

TEST_F(SettingsTest, SelectorRoutesTheEditTextOnSave) {
  const struct {
    std::int32_t select;
    const char *help0, *help1;
  } cases[] = {
      {0, "edited", "one"}, {1, "zero", "edited"}, {-1, "zero", "edited"}, {7, "zero", "edited"}};
  for (const auto& c : cases) {
    // Refilling is needed because the save changes the help fields: after the round with selector
    // 0, help 0 would still hold "edited" where the next round expects "zero".
    FillFields();
    state.m_HelpEditSelect = c.select;
    ASSERT_TRUE(SaveSettings(store, state, helpEditText));
    EXPECT_EQ(store.Find(kIntsSection, kHelpEditSelect), FormatProfileInt(c.select));
    EXPECT_EQ(store.Find(kStringsSection, kHelp0Text), c.help0) << c.select;
    EXPECT_EQ(store.Find(kStringsSection, kHelp1Text), c.help1) << c.select;
    // The routed text must end up in the state too, not just in the store.
    EXPECT_EQ(state.m_Help0Text, c.help0);
    EXPECT_EQ(state.m_Help1Text, c.help1);
  }
}

// A failed write ends the save: earlier values hold the new texts, later ones
// what an earlier save left.
TEST_F(SettingsTest, SaveStopsAtTheFirstFailedWrite) {
  // Each old text differs from the fresh one at the same index, so every entry shows whether it
  // was overwritten.
  const char* const old[6] = {"9", "9", "old0", "old1", "oldDest", "oldBmp"};
  const char* const fresh[6] = {"2", "0", "edited", "one", "d:\\out.bin", "d:\\in.bmp"};
  for (int failing = 1; failing <= 6; ++failing) {
    // A new store for each round restores the old texts and starts the write records from nothing.
    MemoryProfileStore s;
    for (int i = 0; i < 6; ++i) s.Set(kSaveOrder[i].first, kSaveOrder[i].second, old[i]);
    s.FailWriteNumber(failing);
    FillFields();
    EXPECT_FALSE(SaveSettings(s, state, helpEditText)) << failing;
    // The refused write is counted as attempted, and nothing may be tried after it.
    EXPECT_EQ(s.attemptedWrites().size(), static_cast<std::size_t>(failing));
    // With failing = 3, entries 0 and 1 hold the fresh "2" and "0", while entries 2 to 5 keep
    // "old0" to "oldBmp".
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(s.Find(kSaveOrder[i].first, kSaveOrder[i].second),
                i < failing - 1 ? fresh[i] : old[i])
          << "write " << failing << " failed, value " << kSaveOrder[i].second;
  }
}

TEST_F(SettingsTest, RefusedEntryStopsTheSaveThere) {
  store.FailWritesTo(kStringsSection, kDestFilePath);
  FillFields();
  EXPECT_FALSE(SaveSettings(store, state, helpEditText));
  // The output path is the fifth write, so exactly the four before it are stored.
  EXPECT_EQ(store.acceptedWrites(),
            std::vector<MemoryProfileStore::Key>(kSaveOrder.begin(), kSaveOrder.begin() + 4));
  EXPECT_FALSE(store.Find(kStringsSection, kBMPFilePath));
}

TEST_F(SettingsTest, UnreachableStoreOnLoadGivesDefaults) {
  // These values are present but must stay hidden, so defaults afterwards prove that the switch
  // took effect rather than that the store was empty.
  store.Set(kIntsSection, kTableSelected, "2");
  store.Set(kStringsSection, kHelp0Text, "kept away");
  store.SetUnreachable(true);
  // The load still reports true, so its result does not tell an unreachable store from an empty
  // one.
  EXPECT_TRUE(LoadSettings(store, state));
  ExpectDefaults();
}

TEST_F(SettingsTest, UnreachableStoreOnSaveWritesNothing) {
  store.SetUnreachable(true);
  FillFields();
  EXPECT_FALSE(SaveSettings(store, state, helpEditText));
  // The first refusal ends the save, so the remaining five writes are not even tried.
  EXPECT_EQ(store.attemptedWrites().size(), 1u);
  EXPECT_TRUE(store.values().empty());
}

}  // namespace
}  // namespace kestrum
