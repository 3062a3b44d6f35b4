// What the tests of kestrum-cli as a process share: a fresh folder for each
// test, the program run in it (the test target names it in KESTRUM_CLI_EXE),
// and the files a test puts there and reads back. Most tests run the command
// line in process instead (cli_fixture.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/file_system.h"
#include "tests/cli/run_process.h"
#include "tests/support/test_support.h"

namespace kestrum::test {

class ProcessCliFixture : public ::testing::Test {
 public:
  ProcessResult Cli(const std::vector<std::string>& args, const std::string& stdoutPath = "") {
    return RunProcess(KESTRUM_CLI_EXE, args, dir_.path(), stdoutPath);
  }
  ProcessResult Cli(const std::vector<std::string>& args, const ProcessOptions& options) {
    return RunProcess(KESTRUM_CLI_EXE, args, dir_.path(), options);
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Put(const std::string& name, const Bytes& bytes) {
    WriteFileBytes(File(name), bytes);
    return File(name);
  }
  std::string PutText(const std::string& name, const std::string& text) {
    return Put(name, Bytes(text.begin(), text.end()));
  }
  Bytes Read(const std::string& name) const { return ReadFileBytes(File(name)); }
  // The path as the program names it in its messages.
  static std::string Absolute(const std::string& path) {
    return PlatformFileSystem().AbsolutePath(path);
  }

  TempDir dir_;
};

}  // namespace kestrum::test
