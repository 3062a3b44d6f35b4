// The registry store against the real registry (under Wine in the tests):
// where the keys and values go, what types they get, how any value is read
// back, and saves that fail for real part way.
#include "settings/registry_store_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "io/file_system.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"

#undef GetProfileString
#undef WriteProfileString

namespace kestrum {
namespace {

using namespace profile;

// Test-side registry access, independent of the store under test.
class Key {
 public:
  // A failed open leaves no key to close.
  explicit Key(const std::string& path) {
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, key_.put()) !=
        ERROR_SUCCESS)
      key_.release();
  }
  bool exists() const { return key_.valid(); }
  HKEY get() const { return key_.get(); }

  DWORD SubKeyCount() const { return Info().first; }
  DWORD ValueCount() const { return Info().second; }

  struct Value {
    DWORD type;
    std::string bytes;
  };
  std::optional<Value> Get(const std::string& name) const {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return std::nullopt;
    std::string bytes(size, '\0');
    if (RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(&bytes[0]), &size) != ERROR_SUCCESS)
      return std::nullopt;
    bytes.resize(size);
    return Value{type, bytes};
  }
  // The value's data, type aside.
  std::optional<std::string> Bytes(const std::string& name) const {
    const auto value = Get(name);
    if (!value) return std::nullopt;
    return value->bytes;
  }

 private:
  std::pair<DWORD, DWORD> Info() const {
    DWORD subKeys = 0, values = 0;
    RegQueryInfoKeyA(key_.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                     nullptr, nullptr, nullptr, nullptr);
    return {subKeys, values};
  }
  ScopedRegKey key_;
};

bool SetRaw(const std::string& path, const std::string& name, DWORD type,
            const std::string& bytes) {
  ScopedRegKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExA(key.get(), name.c_str(), 0, type,
                        reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool CreateVolatileKey(const std::string& path) {
  ScopedRegKey key;
  return RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                         KEY_WRITE, nullptr, key.put(), nullptr) == ERROR_SUCCESS;
}

std::string AppKeyPath(const std::string& app) {
  return std::string("software\\Veldane\\") + app;
}

void DeleteAppTree(const std::string& app) {
  RegDeleteTreeA(HKEY_CURRENT_USER, AppKeyPath(app).c_str());
}

// Each test has its own application name and leaves no keys behind.
class RegistryStoreTest : public testing::Test {
 protected:
  RegistryStoreTest()
      : app_(std::string("KestrumTest_") +
             testing::UnitTest::GetInstance()->current_test_info()->name()),
        store_(kMakerKey, app_) {}
  void SetUp() override { DeleteAppTree(app_); }
  void TearDown() override { DeleteAppTree(app_); }

  std::string Path(const std::string& below = "") const {
    return below.empty() ? AppKeyPath(app_) : AppKeyPath(app_) + "\\" + below;
  }
  std::string Ints() const { return Path(kIntsSection); }
  std::string Strings() const { return Path(kStringsSection); }

  void FillFields() {
    state_.m_TableSelected = 2;
    state_.m_HelpEditSelect = 1;
    helpEditText_ = "typed";
    state_.m_Help0Text = "zero";
    state_.m_Help1Text = "one";
    state_.m_DestFilePath = "d:\\out.bin";
    state_.m_BMPFilePath = "d:\\in.bmp";
  }

  std::string app_;
  RegistryProfileStore store_;
  GenerationState state_;
  std::string helpEditText_;  // the edit box's text
};

TEST_F(RegistryStoreTest, FirstLoadCreatesTheKeysWithoutValues) {
  ASSERT_FALSE(Key(Path()).exists());
  EXPECT_TRUE(LoadSettings(store_, state_));
  EXPECT_EQ(state_.m_TableSelected, 0);
  EXPECT_EQ(state_.m_HelpEditSelect, 0);
  EXPECT_EQ(state_.m_Help0Text, "Enter Help 0 Text Here");
  EXPECT_EQ(state_.m_Help1Text, "Enter Help 1 Text Here");
  EXPECT_EQ(state_.m_DestFilePath, "c:\\default.bin");
  EXPECT_EQ(state_.m_BMPFilePath, "c:\\default.bmp");

  const Key app(Path()), settings(Path("Settings")), ints(Ints()), strings(Strings());
  ASSERT_TRUE(app.exists());
  ASSERT_TRUE(settings.exists());
  ASSERT_TRUE(ints.exists());
  ASSERT_TRUE(strings.exists());
  EXPECT_EQ(app.SubKeyCount(), 1u);
  EXPECT_EQ(app.ValueCount(), 0u);
  EXPECT_EQ(settings.SubKeyCount(), 2u);
  EXPECT_EQ(settings.ValueCount(), 0u);
  EXPECT_EQ(ints.SubKeyCount() + ints.ValueCount(), 0u);
  EXPECT_EQ(strings.SubKeyCount() + strings.ValueCount(), 0u);
}

TEST_F(RegistryStoreTest, SaveWritesSixStringValuesAtTheirPath) {
  FillFields();
  ASSERT_TRUE(SaveSettings(store_, state_, helpEditText_));
  const struct {
    std::string section;
    const char* name;
    std::string text;
  } expected[] = {
      {Ints(), kTableSelected, "2"},
      {Ints(), kHelpEditSelect, "1"},
      {Strings(), kHelp0Text, "zero"},
      {Strings(), kHelp1Text, "typed"},
      {Strings(), kDestFilePath, "d:\\out.bin"},
      {Strings(), kBMPFilePath, "d:\\in.bmp"},
  };
  for (const auto& e : expected) {
    const auto value = Key(e.section).Get(e.name);
    ASSERT_TRUE(value) << e.name;
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ)) << e.name;
    EXPECT_EQ(value->bytes, e.text + '\0') << e.name;
  }
  // The full path spelled out once, as other programs see it.
  EXPECT_TRUE(Key("software\\Veldane\\" + app_ + "\\Settings\\Ints").Get("m_TableSelected"));
  EXPECT_TRUE(Key("software\\Veldane\\" + app_ + "\\Settings\\Strings").Get("m_BMPFilePath"));
  EXPECT_EQ(Key(Ints()).ValueCount(), 2u);
  EXPECT_EQ(Key(Strings()).ValueCount(), 4u);
}

TEST_F(RegistryStoreTest, IntegerTextsStoredAsStringsLoad) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"2", 2},
      {"-1", -1},
      {"0x2", 2},
      {"010", 8},
      {"08", 0},
      {" 1", 1},
      {"2abc", 2},
      {"abc", 0},
      {"", 0},
      {"7", 7},
      {"4294967295", -1},
      {"0x", 0},
      {"-", 0},
      {"2147483648", INT32_MIN},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetRaw(Ints(), kTableSelected, REG_SZ, std::string(c.text) + '\0'));
    ASSERT_TRUE(SetRaw(Ints(), kHelpEditSelect, REG_SZ, std::string(c.text) + '\0'));
    state_.m_TableSelected = state_.m_HelpEditSelect = 99;
    LoadSettings(store_, state_);
    EXPECT_EQ(state_.m_TableSelected, c.value) << '"' << c.text << '"';
    EXPECT_EQ(state_.m_HelpEditSelect, c.value) << '"' << c.text << '"';
  }
}

// The value's type is not looked at: its bytes up to the first zero are the text.
TEST_F(RegistryStoreTest, AnyValueTypeReadsAsItsBytes) {
  const struct {
    DWORD type;
    std::string bytes;
    std::string text;
  } cases[] = {
      {REG_DWORD, std::string("\x02\0\0\0", 4), "\x02"},
      {REG_BINARY, std::string("ab\0cd", 5), "ab"},
      {REG_BINARY, "xyz", "xyz"},
      {REG_BINARY, "", ""},
      {REG_SZ, std::string("\0", 1), ""},
      {REG_SZ, "", ""},
      {REG_EXPAND_SZ, std::string("%TEMP%\0", 7), "%TEMP%"},
      {REG_MULTI_SZ, std::string("a\0b\0\0", 5), "a"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetRaw(Strings(), kHelp0Text, c.type, c.bytes));
    EXPECT_EQ(store_.GetProfileString(kStringsSection, kHelp0Text, "default"), c.text)
        << "type " << c.type;
  }
}

TEST_F(RegistryStoreTest, DwordHoldingTwoLoadsAsZero) {
  const std::uint32_t two = 2;
  ASSERT_TRUE(SetRaw(Ints(), kTableSelected, REG_DWORD,
                     std::string(reinterpret_cast<const char*>(&two), sizeof two)));
  LoadSettings(store_, state_);
  EXPECT_EQ(state_.m_TableSelected, 0);
}

TEST_F(RegistryStoreTest, EmptyStringValueLoadsEmpty) {
  ASSERT_TRUE(SetRaw(Strings(), kHelp0Text, REG_SZ, std::string("\0", 1)));
  ASSERT_TRUE(SetRaw(Strings(), kDestFilePath, REG_SZ, std::string("\0", 1)));
  LoadSettings(store_, state_);
  EXPECT_EQ(state_.m_Help0Text, "");
  EXPECT_EQ(state_.m_DestFilePath, "");
  EXPECT_EQ(state_.m_Help1Text, "Enter Help 1 Text Here");
}

TEST_F(RegistryStoreTest, AbsentValueOrSectionGivesTheDefault) {
  EXPECT_EQ(store_.GetProfileString(kStringsSection, "m_NoSuchValue", "fallback"), "fallback");
  EXPECT_EQ(store_.GetProfileString("Other\\Place", kHelp0Text, ""), "");
  EXPECT_TRUE(Key(Path("Other\\Place")).exists());  // reading reaches its section, creating it
}

TEST_F(RegistryStoreTest, TextsRoundTripByteForByte) {
  const std::string lines = "line one\r\nline two\r\n\r\n";
  std::string longText;
  for (int i = 0; i < 70000; ++i) longText += static_cast<char>('A' + i % 26);
  FillFields();
  state_.m_HelpEditSelect = 0;
  helpEditText_ = lines;
  state_.m_Help1Text = longText;
  ASSERT_TRUE(SaveSettings(store_, state_, helpEditText_));
  EXPECT_EQ(Key(Strings()).Bytes(kHelp0Text), lines + '\0');

  GenerationState again;
  LoadSettings(store_, again);
  EXPECT_EQ(again.m_Help0Text, lines);
  EXPECT_EQ(again.m_Help1Text, longText);
  EXPECT_EQ(again.m_HelpEditSelect, 0);
  EXPECT_EQ(again.m_TableSelected, 2);
}

TEST_F(RegistryStoreTest, WriteReplacesAValueOfAnotherType) {
  ASSERT_TRUE(SetRaw(Ints(), kTableSelected, REG_DWORD, std::string("\x02\0\0\0", 4)));
  ASSERT_TRUE(store_.WriteProfileString(kIntsSection, kTableSelected, "2"));
  const auto value = Key(Ints()).Get(kTableSelected);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value->bytes, std::string("2\0", 2));
}

// A volatile key may hold only volatile keys, so with "Settings" volatile and
// "Ints" present below it, the registry refuses to create "Strings": the
// save stores both integers and stops at help text 0.
TEST_F(RegistryStoreTest, SaveStopsWhereTheRegistryRefuses) {
  ASSERT_TRUE(CreateVolatileKey(Path()));
  ASSERT_TRUE(CreateVolatileKey(Path("Settings")));
  ASSERT_TRUE(CreateVolatileKey(Ints()));
  FillFields();
  EXPECT_FALSE(SaveSettings(store_, state_, helpEditText_));
  EXPECT_EQ(Key(Ints()).Bytes(kTableSelected), std::string("2\0", 2));
  EXPECT_EQ(Key(Ints()).Bytes(kHelpEditSelect), std::string("1\0", 2));
  EXPECT_FALSE(Key(Strings()).exists());

  // Loading from the same place: the integers as saved, the texts their defaults.
  GenerationState again;
  LoadSettings(store_, again);
  EXPECT_EQ(again.m_TableSelected, 2);
  EXPECT_EQ(again.m_HelpEditSelect, 1);
  EXPECT_EQ(again.m_Help0Text, "Enter Help 0 Text Here");
  EXPECT_EQ(again.m_DestFilePath, "c:\\default.bin");
}

// With the application key volatile, neither section can be created: the
// store is unreachable, loading gives the defaults and saving writes nothing.
TEST_F(RegistryStoreTest, UnreachableSectionsForReal) {
  ASSERT_TRUE(CreateVolatileKey(Path()));
  state_.m_Help0Text = "stale";
  LoadSettings(store_, state_);
  EXPECT_EQ(state_.m_TableSelected, 0);
  EXPECT_EQ(state_.m_Help0Text, "Enter Help 0 Text Here");
  EXPECT_EQ(state_.m_BMPFilePath, "c:\\default.bmp");

  FillFields();
  EXPECT_FALSE(SaveSettings(store_, state_, helpEditText_));
  EXPECT_FALSE(Key(Path("Settings")).exists());
  EXPECT_EQ(Key(Path()).SubKeyCount() + Key(Path()).ValueCount(), 0u);
}

// With HKEY_CURRENT_USER standing for an empty key of the test, there is no
// "software" key: the store does not create it, so loading gives the defaults
// and saving writes nothing, anywhere below that key.
TEST_F(RegistryStoreTest, SoftwareKeyIsOpenedNeverCreated) {
  ScopedRegKey hive;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Path("hive").c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, hive.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, hive.get()), ERROR_SUCCESS);
  state_.m_TableSelected = 5;
  LoadSettings(store_, state_);
  const std::int32_t loadedTable = state_.m_TableSelected;
  const std::string loadedHelp1 = state_.m_Help1Text;
  FillFields();
  const bool saved = SaveSettings(store_, state_, helpEditText_);
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  hive.Close();

  EXPECT_EQ(loadedTable, 0);
  EXPECT_EQ(loadedHelp1, "Enter Help 1 Text Here");
  EXPECT_FALSE(saved);
  const Key fakeHive(Path("hive"));
  ASSERT_TRUE(fakeHive.exists());
  EXPECT_EQ(fakeHive.SubKeyCount() + fakeHive.ValueCount(), 0u);
}

// Key names compare without regard to case: a "SOFTWARE" key is the one used.
TEST_F(RegistryStoreTest, SoftwareKeyFoundWhateverItsCase) {
  ScopedRegKey hive;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Path("hive\\SOFTWARE").c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, hive.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Path("hive").c_str(), 0, KEY_ALL_ACCESS, hive.put()),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, hive.get()), ERROR_SUCCESS);
  const bool written = store_.WriteProfileString(kIntsSection, kTableSelected, "2");
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  hive.Close();

  EXPECT_TRUE(written);
  EXPECT_EQ(
      Key(Path("hive\\SOFTWARE\\Veldane\\") + app_ + "\\Settings\\Ints").Bytes(kTableSelected),
      std::string("2\0", 2));
}

// Every key an operation opens is closed before it returns. A freed handle
// slot is handed out again, so a key opened after many operations gets the
// same handle as one opened before them, unless they left keys open.
TEST_F(RegistryStoreTest, OperationsLeaveNoKeyOpen) {
  const auto probeHandle = [] {
    ScopedRegKey key;
    RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, KEY_READ, key.put());
    return key.get();  // the handle's value, compared after it is closed
  };
  store_.WriteProfileString(kStringsSection, kHelp0Text, "warm up");
  const HKEY before = probeHandle();
  ASSERT_NE(before, nullptr);
  for (int i = 0; i < 20; ++i) {
    store_.WriteProfileString(kStringsSection, kHelp0Text, "text");
    store_.GetProfileString(kStringsSection, kHelp0Text, "");
    store_.GetProfileString(kIntsSection, "m_Absent", "");
  }
  EXPECT_EQ(probeHandle(), before);
}

// A copy of a program under another file name keeps its settings under
// another application name. The probe saves "probe:<its name>" as the output
// path and the output path it loaded as help text 1.
class CopiedProgramTest : public testing::Test {
 protected:
  void TearDown() override {
    for (const auto& app : apps_) DeleteAppTree(app);
  }

  static std::string ProbePath() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    path.erase(path.find_last_of("\\/") + 1);
    return path + "settings_probe.exe";
  }

  // Runs the program and returns its exit status, or -1 when it could not run
  // or did not end within the time limit.
  static long Run(const std::string& exe) {
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
      return -1;
    const ScopedWin32Handle thread(pi.hThread), process(pi.hProcess);
    DWORD status = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &status))
      status = static_cast<DWORD>(-1);
    return static_cast<long>(status);
  }

  std::vector<std::string> apps_;
  test::TempDir dir_;
};

TEST_F(CopiedProgramTest, EachNameHasItsOwnLocation) {
  const std::string names[] = {"KestrumTestCopyOne", "KestrumTestCopyTwo"};
  for (const auto& name : names) {
    apps_.push_back(name);
    DeleteAppTree(name);
  }
  for (const auto& name : names) {
    const std::string exe = dir_.File(name + ".exe");
    ASSERT_TRUE(CopyFileA(ProbePath().c_str(), exe.c_str(), FALSE)) << exe;
    ASSERT_EQ(Run(exe), 0) << exe;
  }
  for (const auto& name : names) {
    const Key strings(AppKeyPath(name) + "\\Settings\\Strings");
    ASSERT_TRUE(strings.exists()) << name;
    EXPECT_EQ(strings.Bytes(kDestFilePath), "probe:" + name + '\0');
    // Each copy started from the defaults, whatever the other had saved.
    EXPECT_EQ(strings.Bytes(kHelp1Text), std::string("c:\\default.bin") + '\0');
  }
}

}  // namespace
}  // namespace kestrum
