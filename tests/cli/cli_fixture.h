// What the command-line tests share: kestrum-cli's Run called in this
// process on an in-memory file system, with its standard streams and
// terminal, and the files a test puts there and reads back. What only a
// process shows (signals, limits, real files, Wine) is in process_fixture.h.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/file_system.h"
#include "tests/io/memory_file_system.h"
#include "tests/support/test_support.h"

namespace kestrum::test {

// What one run came to.
struct CliResult {
  int status = -1;
  std::string out;              // standard output, byte for byte
  std::string err;              // standard error, with LF line ends on every platform
  std::string outText() const;  // standard output as text, LF line ends
};

class CliFixture : public ::testing::Test {
 public:
  // Runs "kestrum-cli ARGS..." on files_. Standard input is files_.standardInput;
  // standard output and error start empty.
  CliResult Cli(const std::vector<std::string>& args);

  // The absolute path of name in the fixture's folder, as messages show it.
  static std::string File(const std::string& name) { return Absolute(name); }
  static std::string Absolute(const std::string& path) {
    return MemoryFileSystem().AbsolutePath(path);
  }
  std::string Put(const std::string& name, const Bytes& bytes);
  std::string PutText(const std::string& name, const std::string& text) {
    return Put(name, Bytes(text.begin(), text.end()));
  }
  // A folder, made with those above it.
  std::string Folder(const std::string& name);
  // The content of a file; empty when there is none.
  Bytes Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The files below the fixture's folder, by name, sorted.
  std::vector<std::string> Listing() const;

  MemoryFileSystem files_;
};

}  // namespace kestrum::test
