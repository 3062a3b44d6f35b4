// Window text and the paint context.
#include "ui/window.h"

#include <stdexcept>

namespace kestrum {

std::string GetWindowTextString(HWND window) {
  const int length = ::GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int got = ::GetWindowTextA(window, &text[0], length + 1);
  // The extra byte held the terminating null; a 5-character text needs 6 bytes and is cut back to
  // 5 here.
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd) {
  m_hDC = ::BeginPaint(m_hWnd, &m_ps);
  // A throwing constructor skips the destructor, so EndPaint runs only after BeginPaint succeeded.
  if (!m_hDC) throw std::runtime_error("");
}

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
}

}  // namespace kestrum
