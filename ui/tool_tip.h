// Tooltips from the common controls: one tooltip window owned by a dialog,
// holding one tip per control.
//
//   CToolTipCtrl  Create, AddControlTool, UpdateTipText
#pragma once

#include <windows.h>

#include <string>

#include "ui/window.h"

namespace kestrum {

class CToolTipCtrl : public CWnd {
 public:
  // A tooltip window owned by the dialog; it lives as long as the dialog's
  // window. False when the common controls cannot make one.
  bool Create(HWND dialog);
  // A tip over the control of the dialog. A control that lets the mouse fall
  // through to its dialog (a static without SS_NOTIFY) is watched through the
  // dialog's own mouse messages, over the control's rectangle.
  bool AddControlTool(HWND control, const std::string& text);
  void UpdateTipText(HWND control, const std::string& text);
};

}  // namespace kestrum
