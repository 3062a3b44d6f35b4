// Windows arguments from the wide command line (GetCommandLineW,
// CommandLineToArgvW), turned into UTF-8: the ANSI argv that the C runtime
// makes has lost every character outside the ANSI code page.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "io/arguments.h"
#include "io/wide_names_win.h"

namespace kestrum {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(NarrowName(wide[i], PathNames::kUtf8));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace kestrum
