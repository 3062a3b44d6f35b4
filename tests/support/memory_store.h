// A ProfileStore held in memory, the test double of the registry store:
// texts by (section, entry), a record of the writes asked for and accepted,
// and switches that make writes fail or the whole store unreachable.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/profile_store.h"

namespace kestrum::test {

class MemoryProfileStore : public ProfileStore {
 public:
  using Key = std::pair<std::string, std::string>;  // section, entry

  std::string GetProfileString(const std::string& section, const std::string& entry,
                               const std::string& defaultText) override;
  bool WriteProfileString(const std::string& section, const std::string& entry,
                          const std::string& text) override;

  // Direct access that bypasses the switches and the records below.
  void Set(const std::string& section, const std::string& entry, const std::string& text);
  std::optional<std::string> Find(const std::string& section, const std::string& entry) const;
  const std::map<Key, std::string>& values() const { return values_; }

  // The nth write from now (1 is the next one) is refused; the others are not.
  void FailWriteNumber(int n) { failWriteNumber_ = writeAttempts_ + n; }
  // Every write to this entry is refused.
  void FailWritesTo(const std::string& section, const std::string& entry);
  // While unreachable, reads give their defaults and writes are refused.
  void SetUnreachable(bool unreachable) { unreachable_ = unreachable; }

  // Every write asked for, in order, and the ones that were stored.
  const std::vector<Key>& attemptedWrites() const { return attempted_; }
  const std::vector<Key>& acceptedWrites() const { return accepted_; }
  int readCount() const { return reads_; }

 private:
  std::map<Key, std::string> values_;
  std::set<Key> refusedEntries_;
  std::vector<Key> attempted_;
  std::vector<Key> accepted_;
  int writeAttempts_ = 0;
  int failWriteNumber_ = 0;  // 0: no numbered failure
  int reads_ = 0;
  bool unreachable_ = false;
};

}  // namespace kestrum::test
