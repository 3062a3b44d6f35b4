// The registry store: every operation walks the key chain from
// HKEY_CURRENT_USER\software, with read and write access at each level.
#include "settings/registry_store_win.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "base/scoped_handle.h"

// <windows.h> maps these names onto its own ...A/...W profile functions; the
// store's operations keep their plain names.
#undef GetProfileString
#undef WriteProfileString

namespace kestrum {
namespace {

constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;

// Wraps RegCreateKeyExA: an ordinary persistent key, created when missing.
ScopedRegKey CreateSubKey(HKEY parent, const std::string& name) {
  ScopedRegKey key;
  if (RegCreateKeyExA(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr,
                      key.put(), nullptr) != ERROR_SUCCESS)
    return ScopedRegKey();
  return key;
}

// The section's key, or an empty key when any step fails. Each parent is
// closed as soon as its child is open.
ScopedRegKey OpenSection(const std::string& maker, const std::string& app,
                         const std::string& section) {
  ScopedRegKey software;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, kAccess, software.put()) != ERROR_SUCCESS)
    return ScopedRegKey();
  ScopedRegKey makerKey = CreateSubKey(software.get(), maker);
  if (!makerKey) return ScopedRegKey();
  ScopedRegKey appKey = CreateSubKey(makerKey.get(), app);
  if (!appKey) return ScopedRegKey();
  // One call creates both levels of "Settings\Ints".
  return CreateSubKey(appKey.get(), section);
}

}  // namespace

RegistryProfileStore::RegistryProfileStore(std::string makerKey, std::string appName)
    : makerKey_(std::move(makerKey)), appName_(std::move(appName)) {}

std::string RegistryProfileStore::GetProfileString(const std::string& section,
                                                   const std::string& entry,
                                                   const std::string& defaultText) {
  const ScopedRegKey key = OpenSection(makerKey_, appName_, section);
  if (!key) return defaultText;
  DWORD size = 0;
  if (RegQueryValueExA(key.get(), entry.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return defaultText;
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(key.get(), entry.c_str(), nullptr, nullptr,
                       reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return defaultText;
  // The size asked for first may exceed what the second call delivers.
  std::string text(data.data(), size);
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.erase(zero);
  return text;
}

bool RegistryProfileStore::WriteProfileString(const std::string& section, const std::string& entry,
                                              const std::string& text) {
  const ScopedRegKey key = OpenSection(makerKey_, appName_, section);
  if (!key) return false;
  return RegSetValueExA(key.get(), entry.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace kestrum
