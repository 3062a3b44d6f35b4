// What a generation works on: the six values the settings keep and the table
// image. The main dialog owns one for its run and hands it to the generation
// command and the settings; kestrum-cli fills one per command.
#pragma once

#include <cstdint>
#include <string>

#include "generation/table_layout.h"

namespace kestrum {

struct GenerationState {
  std::int32_t m_TableSelected = -1;   // 0 Table 0, 1 Table 1, 2 BMP Table, -1 none checked
  std::int32_t m_HelpEditSelect = -1;  // 0 help text 0; any other value help text 1
  std::string m_Help0Text;
  std::string m_Help1Text;
  std::string m_DestFilePath;
  std::string m_BMPFilePath;
  TableImage m_TableImage{};
};

// The edit box's text becomes help text 0 when m_HelpEditSelect is 0, and
// help text 1 for every other value.
inline void StoreHelpEditText(GenerationState& state, const std::string& helpEditText) {
  if (state.m_HelpEditSelect == 0)
    state.m_Help0Text = helpEditText;
  else
    state.m_Help1Text = helpEditText;
}

}  // namespace kestrum
