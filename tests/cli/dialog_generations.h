// The dialog's command on one table image, as a sequence of generations: what
// the command line's --onto runs are held to.
#pragma once

#include <string>

#include "generation/generation_state.h"
#include "generation/reporter.h"
#include "generation/table_generator.h"
#include "io/file_system.h"

namespace kestrum::test {

class DialogGenerations {
 public:
  DialogGenerations(FileSystem& files, Reporter& reporter) : generator_(files, reporter) {
    state_.m_TableImage.fill(0xFF);
  }

  // One "Generate File"; the edit box holds help text 0.
  void Generate(int table, const std::string& out, const std::string& help0 = "",
                const std::string& help1 = "", const std::string& bitmap = "") {
    state_.m_TableSelected = table;
    state_.m_Help0Text = help0;
    state_.m_Help1Text = help1;
    state_.m_HelpEditSelect = 0;
    state_.m_DestFilePath = out;
    state_.m_BMPFilePath = bitmap;
    generator_.GenerateFile(state_, help0);
  }

 private:
  GenerationState state_;
  CTableGenerator generator_;
};

}  // namespace kestrum::test
