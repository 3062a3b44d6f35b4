// The CLI's commands, each a function of its options that returns the exit
// status. Messages go to the reporter; info's description goes to standard
// output. "-" as an input is standard input, as OUT standard output.
#pragma once

#include <optional>
#include <string>

#include "generation/reporter.h"
#include "io/file_system.h"

namespace kestrum::cli {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitError = 1,    // nothing was written: OUT is exactly as it was
  kExitWarning = 2,  // the file was written, with a warning
};

struct TableOptions {
  int kind = 0;  // 0 Table 0, 1 Table 1
  std::string out;
  std::optional<std::string> onto;   // a 4096-byte table file to start from, else a fresh image
  std::optional<std::string> help0;  // files holding the help texts, else the empty text
  std::optional<std::string> help1;
};

struct BmpOptions {
  std::string bitmap;
  std::string out;
  bool strict = false;  // every warning is an error
};

struct PreviewOptions {
  std::string table;
  std::string out;
};

// True, with the refusal's text, when input is OUT itself: writing OUT would
// replace what is read from it.
bool IsOut(FileSystem& files, const std::string& input, const char* role, const std::string& out,
           std::string* error);

int RunTable(const TableOptions& options, FileSystem& files, Reporter& reporter);
int RunBmp(const BmpOptions& options, FileSystem& files, Reporter& reporter);
int RunPreview(const PreviewOptions& options, FileSystem& files, Reporter& reporter);
int RunInfo(const std::string& path, FileSystem& files, Reporter& reporter);

}  // namespace kestrum::cli
