// The six settings of the main dialog: their sections, value names and
// defaults, the integer text, and the load and save over a ProfileStore.
#pragma once

#include <cstdint>
#include <string>

#include "generation/generation_state.h"
#include "settings/profile_store.h"

namespace kestrum {

// Where each setting lives. The backslash in a section separates key levels:
// both sections are keys below one key "Settings".
namespace profile {
inline constexpr char kMakerKey[] = "Veldane";
inline constexpr char kIntsSection[] = "Settings\\Ints";
inline constexpr char kStringsSection[] = "Settings\\Strings";

inline constexpr char kTableSelected[] = "m_TableSelected";
inline constexpr char kHelpEditSelect[] = "m_HelpEditSelect";
inline constexpr char kHelp0Text[] = "m_Help0Text";
inline constexpr char kHelp1Text[] = "m_Help1Text";
inline constexpr char kDestFilePath[] = "m_DestFilePath";
inline constexpr char kBMPFilePath[] = "m_BMPFilePath";

inline constexpr char kHelp0Default[] = "Enter Help 0 Text Here";
inline constexpr char kHelp1Default[] = "Enter Help 1 Text Here";
inline constexpr char kDestFilePathDefault[] = "c:\\default.bin";
inline constexpr char kBMPFilePathDefault[] = "c:\\default.bmp";
}  // namespace profile

// The integer as C's "%i" prints it: "0", "2", "-1".
std::string FormatProfileInt(std::int32_t value);

// The integer at the start of text, read the way C's "%i" scans it. False
// when there is no number there; *value is then left alone.
bool ParseProfileInt(const std::string& text, std::int32_t* value);

// Reads the six settings into the state. Always true.
bool LoadSettings(ProfileStore& store, GenerationState& state);

// Writes the six settings in their fixed order, storing the edit box's text
// into its help text after the two integers, and stops at the first write
// that fails. True when all six were written. The caller takes the controls'
// values into the state first.
bool SaveSettings(ProfileStore& store, GenerationState& state, const std::string& helpEditText);

}  // namespace kestrum
