// The About box: template IDD_ABOUT, no fields, an empty table and an empty
// exchange; OK and Cancel are the framework dialog's.
#pragma once

#include "ui/dialog.h"

namespace kestrum {

class CAboutBox : public CDialog {
 public:
  CAboutBox();
  ~CAboutBox() override = default;
  const MessageMap* GetMessageMap() const override;
  static const MessageMap kMessageMap;

 protected:
  bool DoDataExchange(CDataExchange*) override { return true; }
};

}  // namespace kestrum
