// The application object of Kestrum.exe.
#pragma once

#include "ui/win_app.h"

namespace kestrum {

class CGeneratorApp : public CWinApp {
 public:
  CGeneratorApp() = default;
  ~CGeneratorApp() override = default;
  const MessageMap* GetMessageMap() const override;
  static const MessageMap kMessageMap;

  // Names the settings store, runs the main dialog once and returns false.
  bool InitInstance() override;
};

}  // namespace kestrum
