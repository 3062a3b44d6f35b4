// The main dialog: the form of template IDD_MAIN, its exchange with the
// generation state it owns, and the commands behind its buttons and system menu.
#pragma once

#include <windows.h>

#include <string>

#include "generation/table_generator.h"
#include "ui/dialog.h"
#include "ui/tool_tip.h"

namespace kestrum {

// Typing limit of the help edit box: one less than a 512-byte help block.
constexpr int kHelpEditLimit = 511;

// Shown when the close request cannot save the settings.
extern const char kSettingsNotSavedText[];

class CGeneratorDlg : public CDialog {
 public:
  explicit CGeneratorDlg(CWnd* parent = nullptr);
  ~CGeneratorDlg() override;

  const MessageMap* GetMessageMap() const override;
  static const MessageMap kMessageMap;

  // Handlers, in the order of the message table.
  void OnSysCommand(UINT command, LPARAM position);
  void OnPaint();
  HICON OnQueryDragIcon();
  void OnGenerateFile();
  void OnSelectOutFile();
  void OnClose();
  void OnHelpProgram0();
  void OnHelpProgram1();
  void OnSelectBmpFile();

  // The six settings through the application's profile functions.
  bool LoadSettings();
  bool SaveSettings();

  // The six settings and the table image, which the generation command and
  // the settings work on; the planar image and the last bitmap's headers are
  // kept by the generator.
  GenerationState m_State;
  CTableGenerator m_Generator;
  std::string m_HelpEditText;  // the edit box's text
  CEdit m_HelpEditCtrl;
  std::string m_OutFileLabel;
  HICON m_hIcon;

 protected:
  bool DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;

 private:
  void AddAboutItem();
  // Tips with the whole output path over its label and the bitmap path over
  // "Select BMP File...", which shows it nowhere else.
  void AddPathTips();
  void UpdatePathTips();
  // Shows the chosen help text in the box; the box's text is kept as the
  // other help text only when that one was shown before the choice.
  void ShowHelpText(std::int32_t otherSelector, std::string& otherText,
                    const std::string& chosenText);

  CToolTipCtrl m_PathTips;
};

}  // namespace kestrum
