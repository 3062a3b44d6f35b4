// Modal dialogs and data exchange of the framework layer.
//
//   CDialog        a template number and a parent; DoModal, UpdateData, OnOK/OnCancel
//   CDataExchange  one exchange in progress, with its direction
//   DDX_Control / DDX_Text / DDX_Radio   the exchange steps; false when a step fails
//   CentredOrigin  where a dialog goes when the framework centres it
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/window.h"

namespace kestrum {

class CDialog;

enum class ExchangeDirection {
  kFromControls,  // controls -> fields (UpdateData(true))
  kToControls,    // fields -> controls (UpdateData(false))
};

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, ExchangeDirection direction)
      : m_pDlgWnd(dialog), m_Direction(direction) {}
  bool FromControls() const { return m_Direction == ExchangeDirection::kFromControls; }
  // The control's window, or null when the form has no such control.
  HWND Control(int id) const;

  CDialog* m_pDlgWnd;
  ExchangeDirection m_Direction;
};

// Binds the control object to the control, at the first exchange only.
bool DDX_Control(CDataExchange* dx, int id, CWnd& control);
// The control's whole text. Towards the controls a control that shows the
// text already is left untouched.
bool DDX_Text(CDataExchange* dx, int id, std::string& value);
// The number of the checked radio button of the group that starts at id,
// counting only radio buttons up to the next WS_GROUP control; -1 when none
// is checked, the last one when several are.
bool DDX_Radio(CDataExchange* dx, int id, std::int32_t& value);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override = default;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // IDOK, IDCANCEL or whatever EndDialog gave; -1 when the dialog cannot be created.
  virtual INT_PTR DoModal();
  void EndDialog(INT_PTR result);

  // One run of DoDataExchange; true when every step completed. Control
  // notifications do not reach handlers meanwhile. A failure is reported in
  // an exclamation box.
  bool UpdateData(bool saveAndValidate = true);
  bool InExchange() const { return exchangeDepth_ > 0; }

  // Handlers of the framework dialog's own table.
  virtual void OnOK();
  virtual void OnCancel();
  void OnHelpInfo();

  // Asks for the system's default processing of the message being handled,
  // carried out when the handler returns.
  void Default() { defaultRequested_ = true; }

  const MessageMap* GetMessageMap() const override;
  static const MessageMap kMessageMap;

  UINT m_TemplateId;
  CWnd* m_pParentWnd;

 protected:
  // First exchange to the controls; a failure ends the dialog with -1.
  virtual bool OnInitDialog();
  virtual bool DoDataExchange(CDataExchange*) { return true; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Catches what a handler throws; the dialog goes on.
  void ReportFailure(UINT message);
  void CentreIfAsked();

  int exchangeDepth_ = 0;
  bool defaultRequested_ = false;
  bool centre_ = false;
};

// Top-left corner of a size x size window centred over `over`, then moved
// inside `work` as far as it fits.
POINT CentredOrigin(SIZE size, const RECT& over, const RECT& work);

}  // namespace kestrum
