// The data-exchange steps over the controls' window messages.
#include "ui/data_exchange.h"

namespace kestrum {

namespace {

// The control itself is asked for its dialog code, so labels and check boxes inside the group are
// told apart from radio buttons.
bool IsRadioButton(HWND window) {
  return (::SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

}  // namespace

bool DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Later exchanges stop here, so the object stays attached to the window it found first.
  if (control.m_hWnd) return true;
  HWND window = dx->Control(id);
  if (!window) return false;
  control.m_hWnd = window;
  return true;
}

bool DDX_Text(CDataExchange* dx, int id, std::string& value) {
  HWND window = dx->Control(id);
  if (!window) return false;
  if (dx->FromControls()) {
    value = GetWindowTextString(window);
  } else if (GetWindowTextString(window) != value) {
    ::SetWindowTextA(window, value.c_str());
  }
  return true;
}

bool DDX_Radio(CDataExchange* dx, int id, std::int32_t& value) {
  HWND window = dx->Control(id);
  if (!window) return false;
  if (dx->FromControls()) value = -1;
  std::int32_t number = 0;
  do {
    if (IsRadioButton(window)) {
      if (dx->FromControls()) {
        if (::SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED) value = number;
      } else {
        ::SendMessageA(window, BM_SETCHECK, number == value ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      // Other controls take no number: in a group of radio, label, radio, the second radio button
      // is 1.
      ++number;
    }
    // The first control is handled before this style test, because its own WS_GROUP would
    // otherwise end the walk at once.
    window = ::GetWindow(window, GW_HWNDNEXT);
  } while (window && (::GetWindowLongA(window, GWL_STYLE) & WS_GROUP) == 0);
  return true;
}

}  // namespace kestrum
