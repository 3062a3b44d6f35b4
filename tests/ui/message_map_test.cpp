// The message-table scan: rows match on message, or on notification code and
// id for WM_COMMAND; a class's own rows come before its base class's; each
// handler shape gets its arguments and gives its result.
#include "ui/message_map.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// Exercises dispatch over a chain of message tables in which Derived's links to Base's and Base's
// to CCmdTarget's. The virtual GetMessageMap gives each object the table of its own class.
// Handlers leave a word in a shared string or store their arguments, and the tests compare these
// traces with the handled flag and value that DispatchMessageMap returns.
struct Base : CCmdTarget {
  const MessageMap* GetMessageMap() const override { return &kMessageMap; }
  static const MessageMap kMessageMap;
  void OnBaseOk() { calls += "base-ok "; }
  void OnBaseClose() { calls += "base-close "; }
  std::string calls;
};

struct Derived : Base {
  const MessageMap* GetMessageMap() const override { return &kMessageMap; }
  static const MessageMap kMessageMap;
  void OnDerivedOk() { calls += "derived-ok "; }
  void OnChange() { calls += "change "; }
  void OnSys(UINT command, LPARAM pos) {
    calls += "sys ";
    lastCommand = command;
    lastPos = pos;
  }
  HICON OnIcon() { return reinterpret_cast<HICON>(0x1234); }
  UINT lastCommand = 0;
  LPARAM lastPos = 0;
};

const MessageEntry kBaseEntries[] = {
    OnButtonClicked(IDOK, &Base::OnBaseOk),
    OnMessage(WM_CLOSE, &Base::OnBaseClose),
};
const MessageMap Base::kMessageMap = MakeMessageMap(&CCmdTarget::kMessageMap, kBaseEntries);

// The IDOK click is mapped here and in Base's table too, so the word left in calls tells which row
// was taken.
const MessageEntry kDerivedEntries[] = {
    OnSysCommandMessage(&Derived::OnSys),
    OnQueryDragIconMessage(&Derived::OnIcon),
    OnButtonClicked(IDOK, &Derived::OnDerivedOk),
    OnCommand(EN_CHANGE, 1007, &Derived::OnChange),
};
const MessageMap Derived::kMessageMap = MakeMessageMap(&Base::kMessageMap, kDerivedEntries);

struct Case {
  const char* name;
  UINT message;
  WPARAM wParam;
  const char* calls;  // empty when nothing takes the message
};

// The EN_UPDATE and 1008 cases each change one half of the EN_CHANGE and 1007 pair; a scan that
// compared only the other half would leave "change " instead of nothing.
const Case kCases[] = {
    {"own row before the base's", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), "derived-ok "},
    {"base row when the class has none", WM_CLOSE, 0, "base-close "},
    {"code and id both match", WM_COMMAND, MAKEWPARAM(1007, EN_CHANGE), "change "},
    {"same id, other code", WM_COMMAND, MAKEWPARAM(1007, EN_UPDATE), ""},
    {"same code, other id", WM_COMMAND, MAKEWPARAM(1008, EN_CHANGE), ""},
    {"unmapped command", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), ""},
    {"unmapped message", WM_PAINT, 0, ""},
};

TEST(MessageMap, RowsAreFoundInOrderAlongTheChain) {
  for (const Case& c : kCases) {
    // Handlers append to calls, so each case needs a fresh target.
    Derived target;
    const DispatchResult r = target.DispatchMessageMap(c.message, c.wParam, 0);
    EXPECT_EQ(target.calls, c.calls) << c.name;
    EXPECT_EQ(r.handled, *c.calls != '\0') << c.name;
  }
}

TEST(MessageMap, SystemCommandHandlerGetsCommandWordAndPosition) {
  Derived target;
  // 0x10010 needs more than 16 bits: a handler given only the low word would store 0x0010 and fail
  // the check below.
  const DispatchResult r = target.DispatchMessageMap(WM_SYSCOMMAND, 0x10010, MAKELPARAM(3, 4));
  EXPECT_TRUE(r.handled);
  EXPECT_EQ(target.lastCommand, 0x10010u);
  EXPECT_EQ(target.lastPos, MAKELPARAM(3, 4));
}

TEST(MessageMap, DragIconQueryReturnsTheHandlersIcon) {
  Derived target;
  const DispatchResult r = target.DispatchMessageMap(WM_QUERYDRAGICON, 0, 0);
  EXPECT_TRUE(r.handled);
  EXPECT_EQ(r.value, 0x1234);
}

TEST(MessageMap, BaseObjectDoesNotSeeDerivedRows) {
  Base target;
  target.DispatchMessageMap(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(target.calls, "base-ok ");
  // Only Derived maps WM_SYSCOMMAND, so from a Base object the scan runs off the end of the chain.
  EXPECT_FALSE(target.DispatchMessageMap(WM_SYSCOMMAND, 0x10, 0).handled);
}

}  // namespace
}  // namespace kestrum
