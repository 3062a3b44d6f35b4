// Path names between the program's byte strings and the system's UTF-16:
// MultiByteToWideChar and WideCharToMultiByte in the ANSI code page or UTF-8.
#include "io/wide_names_win.h"

#include <windows.h>

namespace kestrum {

namespace {

UINT CodePageOf(PathNames names) {
  return names == PathNames::kUtf8 ? CP_UTF8 : CP_ACP;
}

}  // namespace

std::wstring WideName(const std::string& name, PathNames names) {
  if (name.empty()) return {};
  const UINT page = CodePageOf(names);
  const int size = static_cast<int>(name.size());
  const int needed = ::MultiByteToWideChar(page, 0, name.data(), size, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(page, 0, name.data(), size, &wide[0], needed);
  return wide;
}

std::string NarrowName(const std::wstring& name, PathNames names) {
  if (name.empty()) return {};
  const UINT page = CodePageOf(names);
  const int size = static_cast<int>(name.size());
  const int needed =
      ::WideCharToMultiByte(page, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(page, 0, name.data(), size, &narrow[0], needed, nullptr, nullptr);
  return narrow;
}

}  // namespace kestrum
