// The one scan over the message tables.
#include "ui/message_map.h"

namespace kestrum {

// The root of each chain that links down to it; the null base ends the loop in FindEntry.
const MessageMap CCmdTarget::kMessageMap = {nullptr, nullptr, 0};

const MessageMap* CCmdTarget::GetMessageMap() const {
  return &kMessageMap;
}

static bool Matches(const MessageEntry& e, UINT message, WPARAM wParam) {
  if (e.message != message) return false;
  if (message != WM_COMMAND) return true;
  // wParam carries the notification code in its high word and the id in its low word. Menu
  // commands and BN_CLICKED both have code 0, so a button's row also takes a menu command with the
  // same id.
  return e.code == HIWORD(wParam) && e.id == LOWORD(wParam);
}

const MessageEntry* CCmdTarget::FindEntry(UINT message, WPARAM wParam) const {
  // GetMessageMap is virtual, so the scan starts at the most derived table and a derived row hides
  // a base row for the same message.
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (std::size_t i = 0; i < map->count; ++i) {
      if (Matches(map->entries[i], message, wParam)) return &map->entries[i];
    }
  }
  return nullptr;
}

DispatchResult CCmdTarget::CallEntry(const MessageEntry& entry, WPARAM wParam, LPARAM lParam) {
  DispatchResult result;
  result.handled = true;
  switch (entry.shape) {
    case HandlerShape::kPlain:
      (this->*entry.handler.plain)();
      break;
    case HandlerShape::kSysCommand:
      (this->*entry.handler.sysCommand)(static_cast<UINT>(wParam), lParam);
      break;
    case HandlerShape::kQueryIcon:
      result.value = reinterpret_cast<LRESULT>((this->*entry.handler.queryIcon)());
      break;
  }
  return result;
}

DispatchResult CCmdTarget::DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam) {
  const MessageEntry* entry = FindEntry(message, wParam);
  if (!entry) return {};
  return CallEntry(*entry, wParam, lParam);
}

}  // namespace kestrum
