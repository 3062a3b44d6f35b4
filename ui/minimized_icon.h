// Where the minimized main dialog draws its icon.
#pragma once

#include <windows.h>

namespace kestrum {

// The icon centred in the client rectangle: (width - cxIcon + 1) / 2 and
// likewise for the height, in signed 32-bit arithmetic truncating toward zero
// (a width of 0 with a 32-pixel icon gives -15, not -16).
inline POINT MinimizedIconOrigin(const RECT& client, int cxIcon, int cyIcon) {
  const int x = (client.right - client.left - cxIcon + 1) / 2;
  const int y = (client.bottom - client.top - cyIcon + 1) / 2;
  return {x, y};
}

}  // namespace kestrum
