// Windows: "/?" cannot name a file ('?' is not allowed in one) and asks for
// help, as with the system's own commands; file names ignore case, so
// LOGO.tbl and logo.tbl are one file. The names are UTF-8 (io/arguments.h); their upper case is the
// system's, for every script.
#include <windows.h>

#include <vector>

#include "cli/platform_conventions.h"

namespace kestrum::cli {

bool IsHelpSwitch(const std::string& arg) {
  return arg == "/?";
}

std::string OutputNameKey(const std::string& path) {
  const int count =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (count <= 0) return path;
  std::vector<wchar_t> wide(static_cast<std::size_t>(count));
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), count);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(count));
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  std::string key(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, key.data(), bytes, nullptr, nullptr);
  return key;
}

}  // namespace kestrum::cli
