// The in-memory ProfileStore used by the tests.
#include "tests/support/memory_store.h"

namespace kestrum::test {

// Keeps the texts in one map and applies the failure switches only in the two ProfileStore calls,
// while Set and Find go straight to the map. A write is recorded and counted before it can be
// refused, so the attempts include the refused ones.
std::string MemoryProfileStore::GetProfileString(const std::string& section,
                                                 const std::string& entry,
                                                 const std::string& defaultText) {
  ++reads_;
  if (unreachable_) return defaultText;
  const auto it = values_.find({section, entry});
  return it == values_.end() ? defaultText : it->second;
}

bool MemoryProfileStore::WriteProfileString(const std::string& section, const std::string& entry,
                                            const std::string& text) {
  Key key{section, entry};
  attempted_.push_back(key);
  ++writeAttempts_;
  // The counter is already raised here, so FailWriteNumber(1) on a new store hits the first write,
  // and a failWriteNumber_ of 0 never matches.
  if (unreachable_ || writeAttempts_ == failWriteNumber_ || refusedEntries_.count(key))
    return false;
  values_[key] = text;
  // Moving the key has to come after the map assignment, which still reads it.
  accepted_.push_back(std::move(key));
  return true;
}

void MemoryProfileStore::Set(const std::string& section, const std::string& entry,
                             const std::string& text) {
  values_[{section, entry}] = text;
}

std::optional<std::string> MemoryProfileStore::Find(const std::string& section,
                                                    const std::string& entry) const {
  const auto it = values_.find({section, entry});
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryProfileStore::FailWritesTo(const std::string& section, const std::string& entry) {
  refusedEntries_.insert({section, entry});
}

}  // namespace kestrum::test
