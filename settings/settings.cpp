// Loading and saving the six settings, and the integer text they use.
#include "settings/settings.h"

namespace kestrum {
namespace {

bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The digit's value in base 8, 10 or 16, or -1 when c cannot continue a number of that base.
int DigitValue(char c, unsigned base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v >= 0 && static_cast<unsigned>(v) < base ? v : -1;
}

// Two's complement reading of the 32 bits, without relying on the
// implementation's conversion of out-of-range values.
std::int32_t AsSigned(std::uint32_t bits) {
  if (bits <= 0x7FFFFFFFu) return static_cast<std::int32_t>(bits);
  return -static_cast<std::int32_t>(0xFFFFFFFFu - bits) - 1;
}

}  // namespace

std::string FormatProfileInt(std::int32_t value) {
  return std::to_string(value);
}

// The scan: white space, an optional sign directly followed by the number,
// then "0x"/"0X" and hex digits, or a leading "0" and octal digits (8 and 9
// end it), or decimal digits. Digits wrap modulo 2^32, the sign negates the
// 32 bits, and the result is their signed reading, so "4294967295" is -1.
// Corner cases: "0x" or "-0X" with no hex digit after it reads the "0" that
// came before the x, so it is 0 and a number; a sign alone, a sign followed
// by white space, and text without a leading digit are no number.
bool ParseProfileInt(const std::string& text, std::int32_t* value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsScanSpace(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= n || DigitValue(text[i], 10) < 0) return false;

  unsigned base = 10;
  if (text[i] == '0') {
    base = 8;
    const bool hexMark = i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hexMark && i + 2 < n && DigitValue(text[i + 2], 16) >= 0) {
      base = 16;
      i += 2;
    }
  }
  std::uint32_t bits = 0;
  for (int d; i < n && (d = DigitValue(text[i], base)) >= 0; ++i)
    bits = bits * base + static_cast<std::uint32_t>(d);
  if (negative) bits = 0u - bits;
  *value = AsSigned(bits);
  return true;
}

// The integers' texts pass through one local scratch text; nothing else of
// the dialog holds them.
bool LoadSettings(ProfileStore& store, GenerationState& state) {
  using namespace profile;
  std::string scratch = store.GetProfileString(kIntsSection, kTableSelected, "");
  state.m_TableSelected = 0;
  ParseProfileInt(scratch, &state.m_TableSelected);
  scratch = store.GetProfileString(kIntsSection, kHelpEditSelect, "");
  state.m_HelpEditSelect = 0;
  ParseProfileInt(scratch, &state.m_HelpEditSelect);
  state.m_Help0Text = store.GetProfileString(kStringsSection, kHelp0Text, kHelp0Default);
  state.m_Help1Text = store.GetProfileString(kStringsSection, kHelp1Text, kHelp1Default);
  state.m_DestFilePath =
      store.GetProfileString(kStringsSection, kDestFilePath, kDestFilePathDefault);
  state.m_BMPFilePath = store.GetProfileString(kStringsSection, kBMPFilePath, kBMPFilePathDefault);
  return true;
}

bool SaveSettings(ProfileStore& store, GenerationState& state, const std::string& helpEditText) {
  using namespace profile;
  std::string scratch = FormatProfileInt(state.m_TableSelected);
  if (!store.WriteProfileString(kIntsSection, kTableSelected, scratch)) return false;
  scratch = FormatProfileInt(state.m_HelpEditSelect);
  if (!store.WriteProfileString(kIntsSection, kHelpEditSelect, scratch)) return false;
  StoreHelpEditText(state, helpEditText);
  return store.WriteProfileString(kStringsSection, kHelp0Text, state.m_Help0Text) &&
         store.WriteProfileString(kStringsSection, kHelp1Text, state.m_Help1Text) &&
         store.WriteProfileString(kStringsSection, kDestFilePath, state.m_DestFilePath) &&
         store.WriteProfileString(kStringsSection, kBMPFilePath, state.m_BMPFilePath);
}

}  // namespace kestrum
