// The About box on template IDD_ABOUT.
#include "ui/about_box.h"

#include "res/resource.h"

namespace kestrum {

// No rows of its own: everything goes on to the framework dialog's table.
const MessageMap CAboutBox::kMessageMap = {&CDialog::kMessageMap, nullptr, 0};

const MessageMap* CAboutBox::GetMessageMap() const {
  return &kMessageMap;
}

CAboutBox::CAboutBox() : CDialog(IDD_ABOUT) {}

}  // namespace kestrum
