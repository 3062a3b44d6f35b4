// Failures on the way to the output file and from the settings store,
// provoked for real under Wine against the real program: each shows its box
// with the text of its cause, leaves the files as the rules say, and the
// dialog generates correctly afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/file_errors.h"
#include "tests/app/driver/host.h"
#include "tests/app/e2e_fixture.h"
#include "tests/support/bitmap_fixture.h"

namespace kestrum::e2e {
namespace {

using test::Bytes;

const Bytes kEarlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'd', 'a', 't', 'a'};

// A file held open without sharing, as another program might.
class HeldFile {
 public:
  HeldFile(const std::string& path, DWORD access)
      : h_(::CreateFileA(path.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr)) {}
  bool held() const { return h_.valid(); }
  void Release() { h_.Close(); }

 private:
  ScopedWin32Handle h_;
};

bool IsFolder(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class FaultInjection : public KestrumE2E {
 protected:
  // After a failure: a good output path, and Table 0 comes out right.
  void ExpectGeneratesCorrectlyAfterwards() {
    ChooseOutputFile(File("afterwards.bin"));
    app().Click(kTable0);
    app().Click(kGenerateFile);
    ExpectFileBecomes(File("afterwards.bin"), Table0File());
    ExpectNoMessageBox();
  }
};

enum class OpenSetup { kFolder, kMissingFolder, kEmptyPath, kHeldOpen, kReadOnlyMount };

struct OpenFailure {
  const char* name;
  OpenSetup setup;
  FileErrorCause cause;
};

class OutputOpenFailure : public FaultInjection,
                          public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OutputOpenFailure, ShowsTheCauseAndKeepsTheFile) {
  const OpenFailure& c = GetParam();
  std::string dest;
  std::unique_ptr<HeldFile> held;
  std::unique_ptr<HostMount> mount;
  switch (c.setup) {
    case OpenSetup::kFolder:
      dest = File("a folder");
      ASSERT_TRUE(::CreateDirectoryA(dest.c_str(), nullptr));
      break;
    case OpenSetup::kMissingFolder:
      dest = File("missing\\out.bin");
      break;
    case OpenSetup::kEmptyPath:
      break;
    case OpenSetup::kHeldOpen:
      dest = File("held.bin");
      test::WriteFileBytes(dest, kEarlier);
      held = std::make_unique<HeldFile>(dest, GENERIC_READ | GENERIC_WRITE);
      ASSERT_TRUE(held->held());
      break;
    case OpenSetup::kReadOnlyMount: {
      const std::string source = File("source");
      ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
      test::WriteFileBytes(source + "\\out.bin", kEarlier);
      mount =
          std::make_unique<HostMount>(HostMount::ReadOnlyBind(source, File("read-only"), Folder()));
      if (!mount->mounted())
        GTEST_SKIP() << "the host refused the read-only bind mount: " << mount->refusal();
      dest = File("read-only\\out.bin");
      break;
    }
  }
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", dest}});
  ASSERT_EQ(app.Text(kOutFileLabel), dest);
  app.Click(kGenerateFile);
  ExpectMessageBox(FileErrorText(c.cause, dest));

  switch (c.setup) {
    case OpenSetup::kFolder:
      EXPECT_TRUE(IsFolder(dest));
      break;
    case OpenSetup::kMissingFolder:
      EXPECT_FALSE(Exists(File("missing")));
      break;
    case OpenSetup::kEmptyPath:
      break;
    case OpenSetup::kHeldOpen:
      held->Release();
      EXPECT_EQ(test::ReadFileBytes(dest), kEarlier);
      break;
    case OpenSetup::kReadOnlyMount:
      EXPECT_EQ(test::ReadFileBytes(dest), kEarlier);
      break;
  }
  ExpectGeneratesCorrectlyAfterwards();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, OutputOpenFailure,
    ::testing::Values(
        OpenFailure{"FolderAsThePath", OpenSetup::kFolder, FileErrorCause::kBadPath},
        OpenFailure{"MissingFolder", OpenSetup::kMissingFolder, FileErrorCause::kBadPath},
        OpenFailure{"EmptyPath", OpenSetup::kEmptyPath, FileErrorCause::kBadPath},
        OpenFailure{"HeldOpenWithoutSharing", OpenSetup::kHeldOpen,
                    FileErrorCause::kSharingViolation},
        OpenFailure{"ReadOnlyMount", OpenSetup::kReadOnlyMount, FileErrorCause::kAccessDenied}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultInjection, DevFullReportsDiskFull) {
  const std::string dest = "Z:\\dev\\full";
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", dest}});
  app.Click(kGenerateFile);
  ExpectMessageBox("Disk full while accessing Z:\\dev\\full.");
  EXPECT_EQ(FileErrorText(FileErrorCause::kDiskFull, dest),
            "Disk full while accessing Z:\\dev\\full.");
  ExpectGeneratesCorrectlyAfterwards();
}

// A 64 KiB medium cannot take the 245,760-byte BMP Table beside an older
// 10,000-byte file: disk full, and the older file is left whole, with no
// temporary file beside it.
TEST_F(FaultInjection, AFullMediumKeepsTheOldFile) {
  HostMount mount = HostMount::Tmpfs(File("small"), "64k", Folder());
  if (!mount.mounted()) GTEST_SKIP() << "the host refused the tmpfs mount: " << mount.refusal();
  const std::string bmp = File("picture.bmp");
  test::WriteFileBytes(bmp, test::MakeBitmapFile());
  const std::string dest = File("small\\old.tbl");
  const Bytes old = test::Pattern(10000);
  test::WriteFileBytes(dest, old);
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"},
                            {kStrings, "m_DestFilePath", dest},
                            {kStrings, "m_BMPFilePath", bmp}});
  app.Click(kGenerateFile);
  ExpectMessageBox(FileErrorText(FileErrorCause::kDiskFull, dest));
  EXPECT_EQ(test::ReadFileBytes(dest), old);
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA(File("small\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::vector<std::string> names;
  do {
    if (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..")
      names.push_back(found.cFileName);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  EXPECT_EQ(names, std::vector<std::string>{"old.tbl"});

  ChooseOutputFile(File("afterwards.bin"));
  app.Click(kGenerateFile);
  ExpectFileBecomes(File("afterwards.bin"), ExpectedPlanesOfTestBitmap());
  ExpectNoMessageBox();
}

// Kestrum ended by the system in the middle of writing the BMP Table: a file
// size limit put on the running process (prlimit) stops it with SIGXFSZ once
// its writing reaches that many bytes. The older file is then whole, or the
// new table is; never a part of either, nor nothing.
class KilledDuringTheWrite : public FaultInjection, public ::testing::WithParamInterface<long> {};

TEST_P(KilledDuringTheWrite, LeavesTheOldFileOrTheNewOne) {
  const long limit = GetParam();
  const std::string bmp = File("picture.bmp");
  test::WriteFileBytes(bmp, test::MakeBitmapFile());
  const std::string dest = File("old.tbl");
  const Bytes old = test::Pattern(10000);
  test::WriteFileBytes(dest, old);
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"},
                            {kStrings, "m_DestFilePath", dest},
                            {kStrings, "m_BMPFilePath", bmp}});
  // The program's Unix process, by the name of its copy; pgrep's own shell
  // does not match the bracketed pattern.
  std::string name = AppName() + ".exe";
  const HostResult limited =
      RunHostShell("pid=$(pgrep -f '[" + name.substr(0, 1) + "]" + name.substr(1) + "') && " +
                       "[ $(echo \"$pid\" | wc -l) = 1 ] && prlimit --pid \"$pid\" --fsize=" +
                       std::to_string(limit) + ":" + std::to_string(limit) + " && echo \"$pid\"",
                   Folder());
  ASSERT_TRUE(limited.finished && limited.status == 0)
      << "no file size limit set on " << name << ": " << limited.output;
  app.Click(kGenerateFile);
  ASSERT_TRUE(app.WaitForExit()) << "Kestrum was not stopped by the file size limit";
  const Bytes left = test::ReadFileBytes(dest);
  const Bytes whole = ExpectedPlanesOfTestBitmap();
  EXPECT_TRUE(left == old || left == whole)
      << "after a stop at " << limit << " bytes the file holds " << left.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Limits, KilledDuringTheWrite, ::testing::Values(0L, 65536L, 245759L),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

// The bitmap chosen in the chooser is gone, or locked, at the click.
enum class BitmapTrouble { kVanished, kLocked };

struct BitmapCase {
  const char* name;
  BitmapTrouble trouble;
  FileErrorCause cause;
};

class BitmapBetweenChoiceAndGeneration : public FaultInjection,
                                         public ::testing::WithParamInterface<BitmapCase> {};

TEST_P(BitmapBetweenChoiceAndGeneration, IsReportedAndWritesNothing) {
  const BitmapCase& c = GetParam();
  const std::string bmp = File("chosen.bmp");
  const std::string dest = File("out.bin");
  test::WriteFileBytes(bmp, test::MakeBitmapFile());
  test::WriteFileBytes(dest, kEarlier);
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"}, {kStrings, "m_DestFilePath", dest}});
  app.Click(kSelectBmpFile);
  ASSERT_TRUE(app.ChooseFile("Open", bmp));
  ASSERT_TRUE(app.Flush());

  std::unique_ptr<HeldFile> lock;
  if (c.trouble == BitmapTrouble::kVanished) {
    ASSERT_TRUE(::DeleteFileA(bmp.c_str()));
  } else {
    lock = std::make_unique<HeldFile>(bmp, GENERIC_READ);
    ASSERT_TRUE(lock->held());
  }
  app.Click(kGenerateFile);
  ExpectMessageBox(FileErrorText(c.cause, bmp));
  EXPECT_EQ(test::ReadFileBytes(dest), kEarlier);

  // Back in place, the same choice converts.
  if (lock)
    lock->Release();
  else
    test::WriteFileBytes(bmp, test::MakeBitmapFile());
  app.Click(kGenerateFile);
  ExpectFileBecomes(dest, ExpectedPlanesOfTestBitmap());
  ExpectNoMessageBox();
}

INSTANTIATE_TEST_SUITE_P(Troubles, BitmapBetweenChoiceAndGeneration,
                         ::testing::Values(BitmapCase{"Vanished", BitmapTrouble::kVanished,
                                                      FileErrorCause::kFileNotFound},
                                           BitmapCase{"Locked", BitmapTrouble::kLocked,
                                                      FileErrorCause::kSharingViolation}),
                         [](const auto& info) { return std::string(info.param.name); });

// A registry that refuses, for real: Wine, like Windows, will not create a
// persistent key below a volatile one. The save stops at the first refused
// value and the mended box says so; loading falls back to the defaults.
TEST_F(FaultInjection, SectionThatCannotBeCreatedStopsTheSaveThere) {
  const std::string settings = AppKeyPath(AppName()) + "\\Settings";
  ASSERT_TRUE(CreateVolatileKey(settings));
  ASSERT_TRUE(CreateVolatileKey(settings + "\\Ints"));
  ASSERT_TRUE(SetRawValue(AppName(), kInts, "m_TableSelected", REG_SZ, "1"));
  KestrumApp& app = Launch();
  // The integers load; the texts cannot, and take their defaults.
  EXPECT_TRUE(app.Checked(kTable1));
  EXPECT_EQ(app.Text(kHelpEdit), kDefaultHelp0);
  EXPECT_EQ(app.Text(kOutFileLabel), kDefaultDest);

  app.Click(kBmpTable);
  TypeAtEndOfBox(" lost");
  ASSERT_TRUE(app.Flush());
  app.SysCommand(SC_CLOSE);
  ExpectMessageBox(kSaveFailedText);
  ASSERT_TRUE(app.WaitForExit());
  // Written up to the refusal, nothing after it.
  EXPECT_EQ(ReadValue(AppName(), kInts, "m_TableSelected").text, "2");
  EXPECT_EQ(ReadValue(AppName(), kInts, "m_HelpEditSelect").text, "0");
  EXPECT_FALSE(KeyExists(SectionKeyPath(AppName(), kStrings)));
}

TEST_F(FaultInjection, UnreachableStoreLoadsDefaultsAndSavesNothing) {
  ASSERT_TRUE(CreateVolatileKey(AppKeyPath(AppName())));
  KestrumApp& app = Launch();
  DialogState defaults;
  defaults.label = kDefaultDest;
  defaults.edit = kDefaultHelp0;
  defaults.table0 = true;
  defaults.help0 = true;
  EXPECT_EQ(ReadDialogState(app), defaults);
  app.SysCommand(SC_CLOSE);
  ExpectMessageBox(kSaveFailedText);
  ASSERT_TRUE(app.WaitForExit());
  EXPECT_FALSE(KeyExists(AppKeyPath(AppName()) + "\\Settings"));
}

}  // namespace
}  // namespace kestrum::e2e
