// The one version in every record: kestrum-cli.exe's version record and
// manifest, and Kestrum.exe's manifest, against the project's version as
// CMake knows it. Read through the loader, as Windows' file properties do.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kestrum_version.h"

namespace kestrum::test {
namespace {

// Reads version data out of finished executables without running them. Build paths go through
// WindowsPath first, because the Windows calls need that form. One test then asks the version API
// for the command-line program's record, both its binary block and its strings; the other gets
// each program's manifest text from Manifest and searches it. The expected values come from the
// KESTRUM_VERSION macros.
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The manifest resource (type 24, number 1) of an executable.
std::string Manifest(const std::string& exe) {
  HMODULE module = ::LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // An unopened file and an absent manifest both give an empty string, which the calling test
  // rejects.
  if (!module) return "";
  std::string text;
  if (HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    const char* data = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
    // The copy must precede FreeLibrary, since data points into the mapped module.
    text.assign(data, ::SizeofResource(module, found));
  }
  ::FreeLibrary(module);
  return text;
}

TEST(CliResourcesTest, VersionRecordCarriesTheProjectsVersion) {
  const std::string exe = WindowsPath(KESTRUM_CLI_EXE);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "kestrum-cli.exe has no version record";
  std::vector<char> record(size);
  ASSERT_TRUE(::GetFileVersionInfoA(exe.c_str(), 0, size, record.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  const DWORD ms = (KESTRUM_VERSION_MAJOR << 16) | KESTRUM_VERSION_MINOR;
  const DWORD ls = (KESTRUM_VERSION_PATCH << 16) | KESTRUM_VERSION_TWEAK;
  EXPECT_EQ(fixed->dwFileVersionMS, ms);
  EXPECT_EQ(fixed->dwFileVersionLS, ls);
  EXPECT_EQ(fixed->dwProductVersionMS, ms);
  EXPECT_EQ(fixed->dwProductVersionLS, ls);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  const std::pair<const char*, std::string> strings[] = {
      {"FileVersion", KESTRUM_VERSION_RECORD_TEXT},
      {"ProductVersion", KESTRUM_VERSION_RECORD_TEXT},
      {"OriginalFilename", "kestrum-cli.exe"},
      {"LegalCopyright", "Copyright (C) 2026 Veldane"},
  };
  for (const auto& [key, want] : strings) {
    char* value = nullptr;
    const std::string query = std::string("\\StringFileInfo\\040904B0\\") + key;
    // A failed query would leave value null, and building a std::string from null is undefined,
    // hence the fatal assertion.
    ASSERT_TRUE(
        ::VerQueryValueA(record.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
        << key;
    EXPECT_EQ(std::string(value), want) << key;
  }
}

TEST(CliResourcesTest, ManifestsCarryTheProjectsVersion) {
  const std::string identity = std::string("version=\"") + KESTRUM_VERSION + "\"";
  for (const char* exe : {KESTRUM_CLI_EXE, KESTRUM_EXE}) {
    SCOPED_TRACE(exe);
    const std::string manifest = Manifest(WindowsPath(exe));
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("<assemblyIdentity"), std::string::npos);
    EXPECT_NE(manifest.find(identity), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  }
}

}  // namespace
}  // namespace kestrum::test
