// Message tables: each window class keeps a static const array of entries
// {message, notification code, control id, handler} and a link to its base
// class's table. CCmdTarget::DispatchMessageMap scans the chain; nothing here
// generates functions or control flow.
//
//   CCmdTarget       the base of every class that owns a table
//   MessageEntry     one row; built by the On* helpers below
//   MessageMap       a class's rows plus its base class's map
#pragma once

#include <windows.h>

#include <cstddef>

namespace kestrum {

class CCmdTarget;

// The handler shapes a table row can hold. Each row records its shape, so the
// dispatcher calls the handler back with the arguments it was declared with.
enum class HandlerShape {
  kPlain,       // void OnX()                                   result 0
  kSysCommand,  // void OnSysCommand(UINT command, LPARAM pos)  result 0
  kQueryIcon,   // HICON OnQueryDragIcon()                      result the icon
};

using PlainHandler = void (CCmdTarget::*)();
using SysCommandHandler = void (CCmdTarget::*)(UINT, LPARAM);
using QueryIconHandler = HICON (CCmdTarget::*)();

// One handler of any shape; the row's HandlerShape says which member is set.
union HandlerPointer {
  constexpr HandlerPointer(PlainHandler p) : plain(p) {}
  constexpr HandlerPointer(SysCommandHandler p) : sysCommand(p) {}
  constexpr HandlerPointer(QueryIconHandler p) : queryIcon(p) {}
  PlainHandler plain;
  SysCommandHandler sysCommand;
  QueryIconHandler queryIcon;
};

struct MessageEntry {
  UINT message;
  UINT code;  // WM_COMMAND only: the notification code (BN_CLICKED, EN_CHANGE, 0 for menus)
  UINT id;    // WM_COMMAND only: the control or command id
  HandlerShape shape;
  HandlerPointer handler;
};

struct MessageMap {
  const MessageMap* base;  // null at the root
  const MessageEntry* entries;
  std::size_t count;
};

// Row builders. T is the class that declares the handler; the member pointer
// is converted to the common base, which the dispatcher converts back.
template <class T>
constexpr MessageEntry OnMessage(UINT message, void (T::*handler)()) {
  return {message, 0, 0, HandlerShape::kPlain, static_cast<PlainHandler>(handler)};
}

template <class T>
constexpr MessageEntry OnCommand(UINT code, UINT id, void (T::*handler)()) {
  return {WM_COMMAND, code, id, HandlerShape::kPlain, static_cast<PlainHandler>(handler)};
}

template <class T>
constexpr MessageEntry OnButtonClicked(UINT id, void (T::*handler)()) {
  return OnCommand(BN_CLICKED, id, handler);
}

template <class T>
constexpr MessageEntry OnSysCommandMessage(void (T::*handler)(UINT, LPARAM)) {
  return {WM_SYSCOMMAND, 0, 0, HandlerShape::kSysCommand, static_cast<SysCommandHandler>(handler)};
}

template <class T>
constexpr MessageEntry OnQueryDragIconMessage(HICON (T::*handler)()) {
  return {WM_QUERYDRAGICON, 0, 0, HandlerShape::kQueryIcon, static_cast<QueryIconHandler>(handler)};
}

template <std::size_t N>
constexpr MessageMap MakeMessageMap(const MessageMap* base, const MessageEntry (&entries)[N]) {
  return {base, entries, N};
}

// What a dispatch found and did.
struct DispatchResult {
  bool handled = false;  // a row took the message
  LRESULT value = 0;     // the handler's result (the icon of a drag-icon query)
};

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  virtual const MessageMap* GetMessageMap() const;

  // The first row of this object's table chain that takes the message, or
  // null. WM_COMMAND rows match on code and id; other rows on the message.
  const MessageEntry* FindEntry(UINT message, WPARAM wParam) const;

  // Calls the row's handler with the message's arguments.
  DispatchResult CallEntry(const MessageEntry& entry, WPARAM wParam, LPARAM lParam);

  // FindEntry and CallEntry together; unhandled when no row matches.
  DispatchResult DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam);

  static const MessageMap kMessageMap;
};

}  // namespace kestrum
