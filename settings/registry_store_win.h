// The settings store in the current user's registry, below
// HKEY_CURRENT_USER\software\<maker>\<application name>\<section>.
#pragma once

#include <string>

#include "settings/profile_store.h"

namespace kestrum {

// Each operation opens its keys anew and closes them all before it returns;
// nothing is cached. "software" is opened, never created; the maker key, the
// application key and the section are created when missing.
class RegistryProfileStore : public ProfileStore {
 public:
  RegistryProfileStore(std::string makerKey, std::string appName);

  // The text is the value's data up to its first zero byte, whatever the
  // value's type; the default when the value is absent or unreadable.
  std::string GetProfileString(const std::string& section, const std::string& entry,
                               const std::string& defaultText) override;
  // Writes REG_SZ: the text and one zero byte.
  bool WriteProfileString(const std::string& section, const std::string& entry,
                          const std::string& text) override;

 private:
  std::string makerKey_;
  std::string appName_;
};

}  // namespace kestrum
