// The program's settings in the current user's registry, as the tests seed
// and read them. The test process shares Wine's registry with the program:
// seeding goes through Wine's own reg tool (reg import) or, for values that
// tool cannot carry (odd types, very long texts), through the registry API;
// reading goes through the registry API, which gives the exact bytes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kestrum::e2e {

constexpr char kInts[] = "Settings\\Ints";
constexpr char kStrings[] = "Settings\\Strings";

// "Software\Veldane\<app>" and, with a section, the section below it.
std::string AppKeyPath(const std::string& appName);
std::string SectionKeyPath(const std::string& appName, const std::string& section);

struct Setting {
  std::string section;
  std::string name;
  std::string text;
};

// Removes every key and value stored for the application.
void ClearSettings(const std::string& appName);

// Writes REG_SZ values with "reg import" of a REGEDIT4 file made in folder.
bool SeedWithRegTool(const std::string& appName, const std::vector<Setting>& values,
                     const std::string& folder);

// One value with any type and any bytes (a REG_SZ gets its zero byte added).
bool SetRawValue(const std::string& appName, const std::string& section, const std::string& name,
                 DWORD type, const std::string& bytes);

struct StoredValue {
  bool present = false;
  DWORD type = REG_NONE;
  std::string text;  // the data up to the first zero byte
};

StoredValue ReadValue(const std::string& appName, const std::string& section,
                      const std::string& name);
bool KeyExists(const std::string& keyPath);
// Number of values in a key, -1 when the key is absent.
int ValueCount(const std::string& keyPath);

// A volatile key, which refuses persistent keys below it.
bool CreateVolatileKey(const std::string& keyPath);

// Runs a Windows program and collects what it printed; returns its exit code,
// or -1 if it could not be started or did not end in time.
int RunAndCapture(const std::string& commandLine, std::string* output);

// "reg query" of one value: the data column as the tool prints it.
std::string QueryWithRegTool(const std::string& keyPath, const std::string& name);

}  // namespace kestrum::e2e
