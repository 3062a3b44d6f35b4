// kestrum-cli as a process, for what only a process shows: memory and file
// size limits, real devices, mounts, locks, links and permissions, standard
// streams that are closed or broken, a pseudo-terminal, and names as Windows
// passes them. The
// rest of the command line is tested in process (kestrum_cli_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#endif

#include "bitmap/bitmap_header.h"
#include "bitmap/planar_image.h"
#include "generation/table_generator.h"
#include "generation/tables.h"
#include "tests/cli/dialog_generations.h"
#include "tests/cli/process_fixture.h"
#include "tests/cli/run_process.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::ReadFileBytes;
using test::WriteFileBytes;

#ifdef _WIN32
// Wine maps Z: to the root of the host's file system, so a Windows build run there reaches the
// same device as the native one.
const char* const kFullDevice = "Z:\\dev\\full";
#else
const char* const kFullDevice = "/dev/full";
#endif

// Stands in OUT before a command that must fail. Finding these eight bytes again afterwards shows
// that OUT was neither truncated nor written.
const Bytes kSentinel = {'o', 'l', 'd', ' ', 'O', 'U', 'T', '\n'};

using Dialog = test::DialogGenerations;

// Runs kestrum-cli as a process and compares its files with what the dialog code writes in this
// process from the same inputs. A failure case takes a Listing before and after the run, so that a
// stray file shows as well as a changed one.
class CliTest : public test::ProcessCliFixture {
 public:
  // The names in the test's folder, apart from the runner's own files.
  std::vector<std::string> Listing() const {
    // The directory iterator promises no order, so the names are sorted and two listings can be
    // compared with ==.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".run", 0) != 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // What the dialog writes for one generation on a fresh image.
  Bytes CoreOutput(int table, const std::string& help0 = "", const std::string& help1 = "",
                   const std::string& bitmap = "") {
    // The reference is made by a new Dialog on the real file system, so nothing carries over from
    // an earlier call. The file stays in the test's folder and appears in Listing: call this
    // before taking a listing that must stay the same, or expect core-N.bin in it.
    test::RecordingReporter reporter;
    Dialog dialog(PlatformFileSystem(), reporter);
    const std::string out = File("core-" + std::to_string(coreRuns_++) + ".bin");
    dialog.Generate(table, out, help0, help1, bitmap);
    return ReadFileBytes(out);
  }

 private:
  // Numbers the reference files, so that each call writes a new one. GoogleTest builds a new
  // fixture for each test, so every test starts at core-0.bin.
  int coreRuns_ = 0;
};

// --- trust at the edges -----------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizers' runtimes need more memory than a limit allows
#else
// Where this is true, the tests either pass -1 as the data limit instead of a size or skip
// themselves.
constexpr bool kSanitized = false;
#endif

// The three endings follow either "PATH is N bytes long" or "PATH is longer than N bytes", so one
// text serves both files and endless devices.
const std::string kInfoRefusal = "; a table file is 4096 bytes and a BMP Table file 245760 bytes.";
const std::string kOntoRefusal = "; --onto takes a table file of 4096 bytes.";
const std::string kPreviewRefusal = "; a BMP Table file is 245760 bytes.";

// Memory is held to 64 MiB natively: a command that read a whole endless or
// huge input would die of it instead of giving the refusal.
TEST_F(CliTest, InputsAreReadOnlyAsFarAsTheCommandUsesThem) {
  const std::string huge = Put("huge.bin", {});
  std::filesystem::resize_file(huge, 5ull << 30);  // sparse: 5 GiB of zero bytes
  // 5 << 30 is 5368709120, beyond 32 bits: a length cut to 32 bits would show here as 1073741824.
  const std::string hugeIs = Absolute(huge) + " is 5368709120 bytes long";
  const std::string out = Put("out.bin", kSentinel);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string text;
  };
  std::vector<Case> cases = {
      {"info of a 5 GiB file", {"info", huge}, hugeIs + kInfoRefusal},
      {"--onto a 5 GiB file", {"table0", out, "--onto", huge}, hugeIs + kOntoRefusal},
      {"preview of a 5 GiB file", {"preview", huge, out}, hugeIs + kPreviewRefusal},
      {"a file of 1 byte",
       {"info", Put("one.bin", {1})},
       Absolute(File("one.bin")) + " is 1 byte long" + kInfoRefusal},
  };
#ifndef _WIN32
  // A device has no length to report, so the message gives the bound that was passed instead: the
  // largest size the command takes, 245760 bytes for info and preview, 4096 for --onto.
  cases.push_back({"info of an endless device",
                   {"info", "/dev/zero"},
                   "/dev/zero is longer than 245760 bytes" + kInfoRefusal});
  cases.push_back({"--onto an endless device",
                   {"table1", out, "--onto", "/dev/zero"},
                   "/dev/zero is longer than 4096 bytes" + kOntoRefusal});
  cases.push_back({"preview of an endless device",
                   {"preview", "/dev/zero", out},
                   "/dev/zero is longer than 245760 bytes" + kPreviewRefusal});
#endif
  test::ProcessOptions limited;
  // 64 << 20 is 67108864 bytes: ample for the largest valid input of 245760 bytes, far too little
  // for 5 GiB.
  limited.dataLimit = kSanitized ? -1 : 64ll << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProcessResult run = Cli(c.args, limited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrum-cli: error: " + c.text + "\n");
    EXPECT_EQ(run.out, "");
    // Checked after every case, also those that do not name OUT, so the first command to touch it
    // is the one reported.
    EXPECT_EQ(ReadFileBytes(out), kSentinel);
  }

  // Only a help text's first 512 bytes reach the file, so only they are read.
  std::vector<std::string> args = {"table1", File("help.bin"), "--help0", huge};
#ifndef _WIN32
  args.insert(args.end(), {"--help1", "/dev/zero"});
#endif
  const test::ProcessResult run = Cli(args, limited);
  EXPECT_EQ(run.status, 0) << run.err;
  // 600 is more than the 512 bytes that are kept, so the dialog has to cut its text too, and both
  // sides end up with the same 512 zero bytes.
  const std::string zeros(600, '\0');
#ifdef _WIN32
  // The run had no --help1 here, since /dev/zero was added to the arguments only in the native
  // build.
  EXPECT_EQ(ReadFileBytes(File("help.bin")), CoreOutput(1, zeros, ""));
#else
  EXPECT_EQ(ReadFileBytes(File("help.bin")), CoreOutput(1, zeros, zeros));
#endif
}

TEST_F(CliTest, OutOfMemoryIsReportedAndEndsTheCommand) {
#ifdef _WIN32
  GTEST_SKIP() << "the memory limit is set with setrlimit";
#endif
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes do not start within the limit";
  const std::string table = Put("p.tbl", Bytes(kPlanarImageSize, 0x55));
  test::ProcessOptions starved;
  // 256 << 10 is 262144 bytes. A BMP Table takes 245760 of them, which would leave 16384 for
  // everything else on the heap.
  starved.dataLimit = 256 << 10;  // enough to start, not enough for a BMP Table
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"info", table}, {"preview", table, File("p.bmp")}}) {
    SCOPED_TRACE(args[0]);
    const test::ProcessResult run = Cli(args, starved);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrum-cli: error: Out of memory.\n");
  }
  // preview names this file as its output; running out of memory must not leave even an empty one.
  EXPECT_FALSE(test::FileExists(File("p.bmp")));
}

// ulimit -f 2 in the shell: the write of OUT stops after 2048 bytes.
TEST_F(CliTest, AFailedWriteLeavesOutExactlyAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "the file size limit is set with setrlimit";
#endif
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  // preview needs a valid table, so it is made here in the test's own process, where the limit
  // does not apply. Its core-0.bin is then in both listings below.
  const std::string planes = Put("in.tbl", CoreOutput(2, "", "", bitmap));
  const Bytes old = test::Pattern(kTableImageSize);
  const std::string out = File("out.bin");
  const std::string fresh = File("fresh.bin");
  // Each command is paired with the file its message must name. The first four replace an existing
  // OUT, and the very first also reads it as its --onto source; the last two would create a new
  // file, which must not appear.
  const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
      {{"table0", out, "--onto", out}, out},
      {{"table1", out}, out},
      {{"bmp", bitmap, out}, out},
      {{"preview", planes, out}, out},
      {{"table0", fresh}, fresh},
      {{"bmp", bitmap, fresh}, fresh}};
  test::ProcessOptions limited;
  // Half of the 4096 bytes of a table file, so even the smallest output fails partway and not at
  // its first byte.
  limited.fileSizeLimit = 2048;
  for (const auto& [args, target] : commands) {
    SCOPED_TRACE(args[0] + " " + target);
    // Put back before each case, so that a command that did damage OUT cannot make the next ones
    // fail too.
    Put("out.bin", old);
    const std::vector<std::string> before = Listing();
    const test::ProcessResult run = Cli(args, limited);
    // A write beyond the limit raises SIGXFSZ, which ends a process by default. An exit status of
    // 1 with a message shows that the command outlived the signal and handled the failed write.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrum-cli: error: Disk full while accessing " + Absolute(target) + ".\n");
    EXPECT_EQ(ReadFileBytes(out), old);
    EXPECT_FALSE(test::FileExists(fresh));
    EXPECT_EQ(Listing(), before);  // no temporary file is left behind
  }
}

// A 64 KiB tmpfs that file_system_mounts.sh mounts for this test: a BMP Table
// does not fit, natively or under Wine (where the write comes up short).
TEST_F(CliTest, AFullMediumLeavesOutAsItWas) {
  const char* mounts = std::getenv("KESTRUM_TEST_MOUNTS");
  if (!mounts) GTEST_SKIP() << "KESTRUM_TEST_MOUNTS is not set";
  std::string small = std::string(mounts) + "/small";
#ifdef _WIN32
  // The variable holds a POSIX path, so the Windows build reaches it through Wine's Z: drive, with
  // backslashes to match the path in the error message.
  small = "Z:" + small;
  std::replace(small.begin(), small.end(), '/', '\\');
#endif
  std::string state;
  // The first line of small.state is "mounted" or the reason why there is no mount, which becomes
  // the skip message. A missing file leaves the string empty.
  std::getline(std::ifstream(small + ".state"), state);
  if (state != "mounted") GTEST_SKIP() << (state.empty() ? "the mount fixture did not run" : state);
  const std::string out = (std::filesystem::path(small) / "cli-out.bin").string();
  const Bytes old = test::Pattern(kTableImageSize);
  // The inputs go into the test's own folder, not onto the small medium, where the 245760 bytes of
  // the table would not fit.
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  const std::string planes = Put("in.tbl", CoreOutput(2, "", "", bitmap));
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"bmp", bitmap, out}, {"preview", planes, out}}) {
    SCOPED_TRACE(args[0]);
    // The old content does fit: 4096 of the medium's 65536 bytes.
    WriteFileBytes(out, old);
    const test::ProcessResult run = Cli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrum-cli: error: Disk full while accessing " + Absolute(out) + ".\n");
    EXPECT_EQ(ReadFileBytes(out), old);
    // The medium is outside the test's folder, so Listing does not see it. A temporary file left
    // there would show up beside cli-out.bin.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(small))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"cli-out.bin"});
  }
  // The mount is shared and outlives this test, so the file has to be removed by hand.
  std::filesystem::remove(out);
}

TEST_F(CliTest, AnOutHeldByAnotherWriterIsLeftAlone) {
  const std::string out = Put("held.bin", kSentinel);
#ifdef _WIN32
  // The dialog's own open: no sharing.
  HANDLE held = ::CreateFileA(out.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
#else
  const int held = ::open(out.c_str(), O_WRONLY);
  ASSERT_GE(held, 0);
  // flock is advisory: it stops no write by itself, so the command notices this lock only by
  // asking for one of its own.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
#endif
  const std::vector<std::string> before = Listing();
  // The file is held for exactly as long as the command runs. It is released before the checks,
  // because on Windows the open without sharing would also keep ReadFileBytes out.
  const test::ProcessResult run = Cli({"table0", out});
#ifdef _WIN32
  ::CloseHandle(held);
#else
  ::close(held);
#endif
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrum-cli: error: A sharing violation occurred while accessing " +
                         Absolute(out) + ".\n");
  EXPECT_EQ(ReadFileBytes(out), kSentinel);
  EXPECT_EQ(Listing(), before);
}

TEST_F(CliTest, AReplacedOutKeepsItsLinkAndPermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX links and permission bits";
#else
  const std::string target = Put("target.bin", kSentinel);
  // chmod sets the bits whatever the umask is. 0640 differs from the 0644 that a new file usually
  // gets, so a replacement that forgot the permissions would be noticed.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // The link's target is relative and so resolves from the link's own folder, wherever the command
  // runs.
  ASSERT_EQ(::symlink("target.bin", File("link.bin").c_str()), 0);
  const test::ProcessResult run = Cli({"table0", File("link.bin")});
  EXPECT_EQ(run.status, 0) << run.err;
  // Renaming a new file over the name given would have put a regular file in the link's place and
  // left target.bin with its old bytes.
  EXPECT_TRUE(std::filesystem::is_symlink(File("link.bin")));
  EXPECT_EQ(ReadFileBytes(target), CoreOutput(0));
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // core-0.bin comes from the CoreOutput call above; anything more would be a leftover of the
  // command.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"core-0.bin", "link.bin", "target.bin"}));
#endif
}

TEST_F(CliTest, StandardOutputFailuresAreReportedWithTheirCause) {
  const std::string table = Put("t.bin", CoreOutput(0));
  const std::string full = "Disk full while accessing standard output.";
  const std::string closed = "standard output is closed, so nothing could be written to it.";
  const std::string broken =
      "standard output is a pipe whose reader went away before everything was written (broken "
      "pipe).";
  test::ProcessOptions toFull;
  toFull.stdoutPath = kFullDevice;
  test::ProcessOptions toClosed;
  toClosed.closedStdout = true;
  test::ProcessOptions toBroken;
  toBroken.brokenPipeStdout = true;
  // options and text refer to the locals above, so those have to be declared before the table of
  // cases.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const test::ProcessOptions& options;
    const std::string& text;
  };
  const Case cases[] = {
      {"info, full", {"info", table}, toFull, full},
      {"--help, full", {"--help"}, toFull, full},
      {"table1 --help, full", {"table1", "--help"}, toFull, full},
      {"info, closed", {"info", table}, toClosed, closed},
      {"table0 -, closed", {"table0", "-"}, toClosed, closed},
      {"--help, closed", {"--help"}, toClosed, closed},
      {"info, broken pipe", {"info", table}, toBroken, broken},
      {"table1 -, broken pipe", {"table1", "-"}, toBroken, broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProcessResult run = Cli(c.args, c.options);
    // Text output has to be checked for failure just like binary output, or --help on a full
    // device would exit 0. In the broken pipe cases a status of 1 also shows that SIGPIPE, which
    // by default ends a POSIX process without a word, did not.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrum-cli: error: " + c.text + "\n");
  }
}

TEST_F(CliTest, NamesOutsideTheAnsiCodePageAreOpened) {
  const std::string bitmapName = "\xE5\x9B\xBE.bmp";  // U+56FE
  const std::string tableName = "\xE5\x9B\xBE.tbl";
  auto unicode = [&](const std::string& name) {
    // u8path reads the bytes as UTF-8 on every platform. A path built from a narrow string would
    // be read in the ANSI code page on Windows and name another file.
    return std::filesystem::u8path(dir_.path() + "/" + name);
  };
  const std::string plain = Put("plain.bmp", test::MakeBitmapFile());
  std::filesystem::copy_file(plain, unicode(bitmapName));
  // The names are passed relative and as raw UTF-8 bytes, and the command finds them in the test's
  // folder.
  test::ProcessResult run = Cli({"bmp", bitmapName, tableName});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(std::filesystem::exists(unicode(tableName)));
  run = Cli({"info", tableName});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.outText().find(tableName + "\nFormat: binary\nKind: BMP Table file"),
            std::string::npos)
      << run.outText();
  // Given a plain name first, so that the comparison does not depend on how the test's own helpers
  // open such names.
  std::filesystem::rename(unicode(tableName), File("plain.tbl"));
  EXPECT_EQ(ReadFileBytes(File("plain.tbl")), CoreOutput(2, "", "", plain));
}

// A batch names its folder and its outputs in UTF-8 too: the folder is found,
// and the output takes the input's own stem.
TEST_F(CliTest, NamesOutsideTheAnsiCodePageServeAsOutDirAndStem) {
  const std::string folderName = "\xE7\x9B\xAE\xE5\xBD\x95";  // U+76EE U+5F55
  const std::string bitmapName = "\xE7\x8C\xAB.bmp";          // U+732B
  auto unicode = [&](const std::string& name) {
    return std::filesystem::u8path(dir_.path() + "/" + name);
  };
  const std::string plain = Put("plain.bmp", test::MakeBitmapFile());
  std::filesystem::copy_file(plain, unicode(bitmapName));
  std::filesystem::create_directory(unicode(folderName));
  const test::ProcessResult run = Cli({"bmp", "--out-dir", folderName, bitmapName});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(unicode(folderName)))
    written.push_back(entry.path().filename().u8string());
  // Exactly one output, with the input's stem kept byte for byte and .bmp turned into .tbl.
  EXPECT_EQ(written, std::vector<std::string>{"\xE7\x8C\xAB.tbl"});
  // A failed EXPECT does not end the test, and written[0] below needs an element.
  if (written.size() != 1) return;
  std::filesystem::rename(unicode(folderName + "/" + written[0]), File("plain.tbl"));
  EXPECT_EQ(ReadFileBytes(File("plain.tbl")), CoreOutput(2, "", "", plain));
}

// A device is written in place, and a full one says so; an endless device as
// standard input is known to be longer than any input without being read whole.
TEST_F(CliTest, RealDevicesAsOutAndAsStandardInput) {
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  // Every write to this device fails for lack of space, so the message must name the device itself
  // and not some temporary file beside it.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"table0", kFullDevice}, {"bmp", bitmap, kFullDevice}}) {
    SCOPED_TRACE(args[0]);
    const test::ProcessResult run = Cli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              std::string("kestrum-cli: error: Disk full while accessing ") + kFullDevice + ".\n");
  }
#ifndef _WIN32
  test::ProcessOptions endless;
  endless.stdinPath = "/dev/zero";
  // The limit turns reading without end into a failure: a command that kept collecting zero bytes
  // would run out of memory instead of giving the refusal.
  endless.dataLimit = kSanitized ? -1 : 64ll << 20;
  const test::ProcessResult run = Cli({"info", "-"}, endless);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "kestrum-cli: error: standard input is longer than 245760 bytes" + kInfoRefusal + "\n");
#endif
}

#ifdef _WIN32
// "/dir/x.bin" and "\dir\x.bin" name files from the root of the current drive.
TEST_F(CliTest, PathsFromTheRootOfTheDriveAreOpened) {
  const std::string absolute = Absolute(File("slash.bin"));
  // Makes sure that the path has the form C:\dir\slash.bin, since the next step cuts off two
  // characters as the drive.
  ASSERT_EQ(absolute.substr(1, 2), ":\\");
  std::string rooted = absolute.substr(2);
  std::vector<std::string> spellings = {rooted, rooted};
  // The first spelling gets forward slashes, the second keeps its backslashes.
  std::replace(spellings[0].begin(), spellings[0].end(), '\\', '/');
  PutText("h.txt", "slash");
  for (const std::string& out : spellings) {
    SCOPED_TRACE(out);
    // Only the last nine characters, "slash.bin", are exchanged for h.txt, so the help file is
    // named with the same kind of slashes as OUT.
    std::string helpPath = out.substr(0, out.size() - std::string("slash.bin").size()) + "h.txt";
    const test::ProcessResult run = Cli({"table1", out, "--help0", helpPath});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read("slash.bin"), CoreOutput(1, "slash"));
    // Removed so that the second spelling has to create the file again and cannot pass on the
    // first one's output.
    std::remove(File("slash.bin").c_str());
  }
}
#endif

#ifndef _WIN32
// Runs the CLI with a pseudo-terminal as standard output; returns the exit
// status and what reached the terminal.
// What the program wrote to standard error goes to errorsPath when one is named.
int RunOnTerminal(const std::vector<std::string>& args, const std::string& dir, std::string* shown,
                  unsigned short columns = 80, const std::string& errorsPath = "") {
  // O_NOCTTY keeps the new terminal from becoming the test runner's controlling terminal. A failed
  // setup returns -2, which no exit status can equal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -2;
  // 24 rows by the given columns, set before the fork so that the program finds the width as soon
  // as it asks.
  const winsize size{24, columns, 0, 0};
  if (::ioctl(master, TIOCSWINSZ, &size) != 0) return -2;
  // ptsname returns a static buffer, so the name is copied before it is used in the child.
  const std::string slaveName = ::ptsname(master);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    // Only standard output becomes the terminal; standard input stays inherited. The child's own
    // failures exit with 120 for terminal or folder, 122 for the errors file and 121 for a failed
    // exec, so they are not mistaken for a status of the CLI.
    if (slave < 0 || ::dup2(slave, STDOUT_FILENO) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(120);
    if (!errorsPath.empty()) {
      // Truncated on each run, so the file holds the messages of the last run only.
      const int errors = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0) ::_exit(122);
    }
    // The pointers lead into args, which stays alive until execv replaces the process; execv needs
    // the closing null pointer.
    std::vector<char*> argv = {const_cast<char*>(KESTRUM_CLI_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(121);
  }
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The terminal is read while the child runs, because a terminal's buffer is small and a child
  // with more to say would block on it and never exit.
  while (std::chrono::steady_clock::now() < deadline) {
    // The 50 ms timeout lets the loop look for the child's exit even when nothing is printed.
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      const ssize_t got = ::read(master, buf, sizeof buf);
      if (got > 0) shown->append(buf, static_cast<std::size_t>(got));
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
  }
  ::close(master);
  // A child ended by a signal gives -1 instead of an exit status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// The terminal as the system tells it (isatty, TIOCGWINSZ).
TEST_F(CliTest, BinaryOutputToARealTerminalIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a pseudo-terminal; checked in the native build";
#else
  // A sound bitmap, so that the terminal is the only reason to refuse.
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  const std::string errors = File("errors.txt");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"table0", "-"}, {"bmp", bitmap, "-"}, {"image", bitmap, "-"}}) {
    SCOPED_TRACE(args[0]);
    std::string shown;
    EXPECT_EQ(RunOnTerminal(args, dir_.path(), &shown, 80, errors), 1);
    // Not even a first part of the binary output may reach the terminal.
    EXPECT_EQ(shown, "");
    const test::Bytes said = test::ReadFileBytes(errors);
    EXPECT_NE(std::string(said.begin(), said.end())
                  .find("standard output is a terminal; redirect it to a file or a pipe"),
              std::string::npos);
  }
  // Text is welcome there.
  std::string shown;
  EXPECT_EQ(RunOnTerminal({"--version"}, dir_.path(), &shown), 0);
  EXPECT_NE(shown.find("kestrum-cli"), std::string::npos);
  // Help takes the terminal's width; only its examples are never broken.
  for (unsigned short columns : {60, 120}) {
    SCOPED_TRACE(columns);
    std::string help;
    EXPECT_EQ(RunOnTerminal({"image", "--help"}, dir_.path(), &help, columns), 0);
    std::size_t longest = 0;
    for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
      end = help.find('\n', start);
      // A last line without a newline still counts: end becomes the size, and the next start lies
      // past it, which ends the loop.
      if (end == std::string::npos) end = help.size();
      const std::string line = help.substr(start, end - start);
      if (line.rfind("  kestrum-cli ", 0) == 0) continue;  // an example stands whole
      // A terminal by default sends each newline as CR LF, so a CR at the end of a line is not
      // counted: "abc\r" has length 3.
      longest = std::max(longest, line.size() - (line.empty() || line.back() != '\r' ? 0 : 1));
    }
    EXPECT_LE(longest, columns) << help;
    // The lower bound shows that the width is really used: at 60 columns the longest line must
    // have 49 to 60 characters, at 120 columns 109 to 120, which a layout fixed at 80 would miss
    // both times.
    EXPECT_GT(longest, columns - 12u) << help;
  }
  // And binary output to a pipe or file goes on as before.
  EXPECT_EQ(test::RunProcess(KESTRUM_CLI_EXE, {"table0", "-"}, dir_.path()).out.size(), 4096u);
#endif
}

}  // namespace
}  // namespace kestrum
