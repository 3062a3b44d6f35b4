// Modal dialogs of the framework layer.
//
//   CDialog        a template number and a parent; DoModal, UpdateData, OnOK/OnCancel
//   CentredOrigin  where a dialog goes when the framework centres it
//
// The exchange steps are in ui/data_exchange.h, the template's head in
// ui/dialog_template.h.
#pragma once

#include <windows.h>

#include "ui/data_exchange.h"
#include "ui/window.h"

namespace kestrum {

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
  bool InExchange() const { return m_ExchangeDepth > 0; }

  // Handlers of the framework dialog's own table.
  virtual void OnOK();
  virtual void OnCancel();
  void OnHelpInfo();

  // Asks for the system's default processing of the message being handled,
  // carried out when the handler returns.
  void Default() { m_DefaultRequested = true; }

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
  INT_PTR HandleInitDialog();
  void HandleNcDestroy();
  // The message tables of the dialog, then of the application for commands.
  INT_PTR DispatchToTables(UINT message, WPARAM wParam, LPARAM lParam);
  // Inside a catch block: reports what a handler threw; the dialog goes on.
  void ReportFailure(UINT message);
  void CentreIfAsked();

  int m_ExchangeDepth = 0;
  bool m_DefaultRequested = false;
  bool m_Centre = false;
};

// Top-left corner of a size x size window centred over `over`, then moved
// inside `work` as far as it fits.
POINT CentredOrigin(SIZE size, const RECT& over, const RECT& work);

}  // namespace kestrum
