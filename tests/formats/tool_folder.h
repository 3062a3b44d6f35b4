// The fixture of the tests that hand the outputs to other tools (compilers,
// srec_cat, objcopy): a fresh folder for each test, files put into it and
// read back, commands run in it, and the C program that writes an array out.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "formats/table_format.h"

namespace kestrum::formats::test {

class ToolFolderTest : public ::testing::Test {
 protected:
  // The folder is named after the test, under KESTRUM_TEST_TMP when it is set.
  void SetUp() override {
    const char* tmp = std::getenv("KESTRUM_TEST_TMP");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
           (std::string(test->test_suite_name()) + "_" + test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }

  // name (UTF-8) in the folder holds text; its path.
  std::string Put(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = dir_ / std::filesystem::u8path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  static Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Runs command in the folder; its status and what it wrote to either stream.
  std::pair<int, std::string> Run(const std::string& command) const {
    const std::string out = PathOf("command.out");
    const int status =
        std::system(("cd '" + dir_.string() + "' && " + command + " > '" + out + "' 2>&1").c_str());
    std::ifstream in(out);
    return {status, std::string(std::istreambuf_iterator<char>(in), {})};
  }

  // Runs the build's steps in order, then the program they made (a command
  // that takes the file to write), which must write bytes exactly.
  void ExpectProgramWrites(const std::vector<std::string>& build, const std::string& program,
                           const Bytes& bytes, const std::string& what) const {
    const std::string written = PathOf("written.bin");
    std::filesystem::remove(written);
    for (const std::string& step : build) {
      const auto [status, output] = Run(step);
      ASSERT_EQ(status, 0) << what << ": " << step << "\n" << output;
    }
    const auto [status, output] = Run(program + " '" + written + "'");
    ASSERT_EQ(status, 0) << what << "\n" << output;
    EXPECT_EQ(Read(written), bytes) << what;
  }

  std::filesystem::path dir_;
};

// A program, C and C++ alike, that includes header (after prelude) and
// writes array, size bytes, to the file its one argument names.
inline std::string ArrayWriter(const std::string& prelude, const std::string& header,
                               const std::string& array, const std::string& size) {
  return prelude + "#include \"" + header +
         "\"\n"
         "#include <stdio.h>\n"
         "int main(int argc, char** argv) {\n"
         "  FILE* out;\n"
         "  if (argc != 2 || sizeof(" +
         array + ") != " + size +
         ") return 2;\n"
         "  out = fopen(argv[1], \"wb\");\n"
         "  if (!out || fwrite(" +
         array + ", 1, " + size + ", out) != " + size +
         ") return 1;\n"
         "  return fclose(out) != 0;\n"
         "}\n";
}

}  // namespace kestrum::formats::test
