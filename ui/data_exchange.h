// Data exchange between a dialog's controls and its fields.
//
//   ExchangeDirection  from the controls (UpdateData(true)) or to them
//   CDataExchange      one exchange in progress, with its direction
//   DDX_Control / DDX_Text / DDX_Radio   the exchange steps; false when a step fails
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/window.h"

namespace kestrum {

enum class ExchangeDirection {
  kFromControls,  // controls -> fields (UpdateData(true))
  kToControls,    // fields -> controls (UpdateData(false))
};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, ExchangeDirection direction)
      : m_pDlgWnd(dialog), m_Direction(direction) {}
  bool FromControls() const { return m_Direction == ExchangeDirection::kFromControls; }
  // The control's window, or null when the form has no such control.
  HWND Control(int id) const { return ::GetDlgItem(m_pDlgWnd->m_hWnd, id); }

  CWnd* m_pDlgWnd;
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

}  // namespace kestrum
