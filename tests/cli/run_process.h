// Runs an executable with its standard output and standard error sent to
// files, and waits for its exit status. POSIX natively, Win32 under Wine.
#pragma once

#include <string>
#include <vector>

namespace kestrum::test {

struct ProcessResult {
  int status = -1;  // the exit status; -1 if the process could not be run or did not end
  std::string out;  // what it wrote to standard output, byte for byte
  std::string err;  // what it wrote to standard error, as text (see TextOf)
  std::string outText() const;  // standard output as text
};

// Windows' C runtime writes text lines ending in CR LF; this makes them LF,
// so that one expectation serves both platforms. Elsewhere text is unchanged.
std::string TextOf(const std::string& written);

// stdoutPath may name a file to receive standard output (for example the
// full device); when empty, a file in workDir takes it and out holds it.
ProcessResult RunProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& stdoutPath = "");

}  // namespace kestrum::test
