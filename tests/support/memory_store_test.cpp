// The in-memory store that the settings tests stand on: what it keeps, and
// that each of its failure switches refuses exactly what it says.
#include "tests/support/memory_store.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrum::test {
namespace {

// Plays the store's user and its inspector at once: values go in by WriteProfileString or Set,
// come out by GetProfileString or Find, and the two logs of writes show what was refused. The
// tests build their own stores, so a switch set in one cannot reach another.
TEST(MemoryProfileStore, KeepsTextsBySectionAndEntry) {
  MemoryProfileStore store;
  EXPECT_EQ(store.GetProfileString("A", "x", "dflt"), "dflt");
  EXPECT_TRUE(store.WriteProfileString("A", "x", "one"));
  EXPECT_TRUE(store.WriteProfileString("B", "x", "two"));
  EXPECT_TRUE(store.WriteProfileString("A", "y", ""));
  EXPECT_EQ(store.GetProfileString("A", "x", "dflt"), "one");
  EXPECT_EQ(store.GetProfileString("B", "x", "dflt"), "two");
  EXPECT_EQ(store.GetProfileString("A", "y", "dflt"), "");
  EXPECT_TRUE(store.WriteProfileString("A", "x", "three"));
  EXPECT_EQ(store.Find("A", "x"), "three");
  // Counts the four GetProfileString calls, the miss at the start included; Find leaves the count
  // alone.
  EXPECT_EQ(store.readCount(), 4);
}

TEST(MemoryProfileStore, NumberedWriteFailsCountingFromNow) {
  for (int n = 1; n <= 4; ++n) {
    MemoryProfileStore store;
    store.WriteProfileString("S", "before", "v");
    // The write to "before" is already done and does not count: with n = 2, e1 is kept, e2
    // refused, and e3 and e4 are kept again.
    store.FailWriteNumber(n);
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(store.WriteProfileString("S", "e" + std::to_string(i), "v"), i != n) << n;
    EXPECT_FALSE(store.Find("S", "e" + std::to_string(n)));
    // The log of attempts includes the refused write: one before the switch plus four after it.
    EXPECT_EQ(store.attemptedWrites().size(), 5u);
    EXPECT_EQ(store.acceptedWrites().size(), 4u);
  }
}

TEST(MemoryProfileStore, RefusedEntryFailsEveryTime) {
  MemoryProfileStore store;
  store.Set("S", "e", "old");
  store.FailWritesTo("S", "e");
  EXPECT_FALSE(store.WriteProfileString("S", "e", "new"));
  EXPECT_FALSE(store.WriteProfileString("S", "e", "newer"));
  EXPECT_TRUE(store.WriteProfileString("T", "e", "other section"));
  EXPECT_EQ(store.GetProfileString("S", "e", ""), "old");
}

TEST(MemoryProfileStore, UnreachableStoreReadsDefaultsAndRefusesWrites) {
  MemoryProfileStore store;
  store.Set("S", "e", "stored");
  store.SetUnreachable(true);
  EXPECT_EQ(store.GetProfileString("S", "e", "dflt"), "dflt");
  EXPECT_FALSE(store.WriteProfileString("S", "f", "v"));
  EXPECT_FALSE(store.Find("S", "f"));
  store.SetUnreachable(false);
  // The switch hid the stored value without erasing it.
  EXPECT_EQ(store.GetProfileString("S", "e", "dflt"), "stored");
  EXPECT_TRUE(store.WriteProfileString("S", "f", "v"));
}

}  // namespace
}  // namespace kestrum::test
