// Registry access for the end-to-end tests: Wine's reg tool and the API.
#include "tests/app/driver/registry.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "base/scoped_handle.h"
#include "tests/app/driver/driver.h"

namespace kestrum::e2e {

namespace {

// Reads, writes and clears values under a test application's key in HKEY_CURRENT_USER, and runs
// the reg tool as a child process. The path builders give the API calls and the tool's import file
// the same keys. Seeding writes a file of escaped texts and hands it to reg.exe through
// RunAndCapture; QueryWithRegTool picks one data column out of the output which that same function
// collects. The other functions call the registry API directly and hold their keys in scoped
// handles, so early returns close them too.
std::string RegEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Inside a quoted REGEDIT4 string a backslash starts an escape and a quote ends the text:
    // c:\a"b has to be written as c:\\a\"b.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string AppKeyPath(const std::string& appName) {
  return "Software\\Veldane\\" + appName;
}

std::string SectionKeyPath(const std::string& appName, const std::string& section) {
  return AppKeyPath(appName) + "\\" + section;
}

// The results are ignored, since the key may well be absent, as before a test's first seeding. The
// second call removes the key itself if the first leaves it in place.
void ClearSettings(const std::string& appName) {
  ::RegDeleteTreeA(HKEY_CURRENT_USER, AppKeyPath(appName).c_str());
  ::RegDeleteKeyA(HKEY_CURRENT_USER, AppKeyPath(appName).c_str());
}

// Only the texts are escaped; section and name go into the file as they stand, so they must not
// need it.
bool SeedWithRegTool(const std::string& appName, const std::vector<Setting>& values,
                     const std::string& folder) {
  const std::string file = WinPath(folder) + "\\seed-" + appName + ".reg";
  {
    // Binary mode keeps each \r\n as written. The enclosing block closes the file before reg.exe
    // opens it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "REGEDIT4\r\n";
    std::string section;
    for (const Setting& v : values) {
      // A header is written only when the section changes, so neighbouring values share one.
      // Values in mixed order still land correctly, under a repeated header.
      if (v.section != section) {
        section = v.section;
        out << "\r\n[HKEY_CURRENT_USER\\" << SectionKeyPath(appName, section) << "]\r\n";
      }
      out << '"' << v.name << "\"=\"" << RegEscaped(v.text) << "\"\r\n";
    }
    out << "\r\n";
    // Stream errors stick, so this one check covers a failed open as well as the writes above.
    if (!out) return false;
  }
  std::string output;
  return RunAndCapture("reg.exe import \"" + file + "\"", &output) == 0;
}

bool SetRawValue(const std::string& appName, const std::string& section, const std::string& name,
                 DWORD type, const std::string& bytes) {
  ScopedRegKey key;
  // Creates the section and its missing parents, or opens what exists. It fails where a persistent
  // key is refused, as below a volatile one.
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, SectionKeyPath(appName, section).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS)
    return false;
  std::string data = bytes;
  // "ab" is stored as three bytes as REG_SZ, but as two with another type, whose bytes go in
  // untouched.
  if (type == REG_SZ) data.push_back('\0');
  return ::RegSetValueExA(key.get(), name.c_str(), 0, type,
                          reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

// Every early return leaves present false, so a missing key and a missing value look alike to the
// caller.
StoredValue ReadValue(const std::string& appName, const std::string& section,
                      const std::string& name) {
  StoredValue value;
  ScopedRegKey key;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, SectionKeyPath(appName, section).c_str(), 0, KEY_READ,
                      key.put()) != ERROR_SUCCESS)
    return value;
  DWORD size = 0;
  // With no buffer given, the call only reports the type and the size in bytes, which sizes the
  // buffer for the second call.
  if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, &value.type, nullptr, &size) !=
      ERROR_SUCCESS)
    return value;
  std::string data(size, '\0');
  if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, &value.type,
                         reinterpret_cast<BYTE*>(&data[0]), &size) != ERROR_SUCCESS)
    return value;
  data.resize(size);
  value.present = true;
  // The bytes a, b, 0, c give "ab"; without a zero byte, find returns npos and the whole data is
  // kept.
  value.text = data.substr(0, data.find('\0'));
  return value;
}

bool KeyExists(const std::string& keyPath) {
  ScopedRegKey key;
  return ::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, key.put()) ==
         ERROR_SUCCESS;
}

// Counts the values directly in this key, not its subkeys or theirs. An empty key gives 0.
int ValueCount(const std::string& keyPath) {
  ScopedRegKey key;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
    return -1;
  DWORD count = 0;
  if (::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return -1;
  return static_cast<int>(count);
}

// Also true when the key already existed, as disposition is not passed on.
bool CreateVolatileKey(const std::string& keyPath) {
  ScopedRegKey key;
  DWORD disposition = 0;
  return ::RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, key.put(), &disposition) == ERROR_SUCCESS;
}

// Reads what the pipe holds now, without waiting for more.
static void DrainPipe(HANDLE pipe, std::string& collected) {
  DWORD available = 0;
  // ReadFile on an empty pipe would block while a writer is open, so the loop peeks first. It also
  // ends when the peek fails, as it does once the writers are gone and the pipe is empty.
  while (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    char buffer[4096];
    DWORD got = 0;
    if (!::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
    collected.append(buffer, got);
  }
}

int RunAndCapture(const std::string& commandLine, std::string* output) {
  // Both pipe ends start out inheritable; the flag is then taken off the read end, so the child
  // receives only the write end.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  ScopedWin32Handle readEnd, writeEnd;
  if (!::CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0)) return -1;
  ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = writeEnd.get();
  PROCESS_INFORMATION process{};
  // CreateProcess takes a writable command line, hence the copy.
  std::string line = commandLine;
  if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
    return -1;
  ScopedWin32Handle processHandle(process.hProcess), threadHandle(process.hThread);
  writeEnd.Close();  // our copy; the pipe ends when the child's does

  std::string collected;
  bool ended = WaitFor(
      commandLine + " to end",
      [&] {
        // Draining belongs inside the wait: a pipe holds a limited amount, and a child that fills
        // it would block in its write and never end.
        DrainPipe(readEnd.get(), collected);
        return ::WaitForSingleObject(processHandle.get(), 0) == WAIT_OBJECT_0;
      },
      std::chrono::milliseconds(60000));
  if (!ended) {
    ::TerminateProcess(processHandle.get(), 1);
    return -1;
  }
  // The child may have printed between the last drain and its end.
  DrainPipe(readEnd.get(), collected);  // whatever is left after the end
  if (output) *output = collected;
  DWORD code = 0;
  ::GetExitCodeProcess(processHandle.get(), &code);
  return static_cast<int>(code);
}

std::string QueryWithRegTool(const std::string& keyPath, const std::string& name) {
  std::string output;
  if (RunAndCapture("reg.exe query \"HKCU\\" + keyPath + "\" /v " + name, &output) != 0) return {};
  // A value line reads: four spaces, name, four spaces, type, four spaces, data.
  std::istringstream lines(output);
  std::string line;
  // For a value named Size, the line "    Size    REG_SZ    20" matches this lead, typeEnd is the
  // gap after REG_SZ, and "20" is returned. Later runs of four spaces stay part of the data.
  const std::string lead = "    " + name + "    ";
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, lead.size(), lead) != 0) continue;
    const std::size_t typeEnd = line.find("    ", lead.size());
    return typeEnd == std::string::npos ? std::string() : line.substr(typeEnd + 4);
  }
  return {};
}

}  // namespace kestrum::e2e
