// Runs an executable with its standard output and standard error sent to
// files, and waits for its exit status. POSIX natively, Win32 under Wine.
#pragma once

#include <string>
#include <vector>

namespace kestrum::test {

struct ProcessResult {
  int status = -1;         // the exit status; -1 if the process could not be run or did not end
  std::string out;         // what it wrote to standard output, byte for byte
  std::string err;         // what it wrote to standard error, as text (LfText)
  long long peakKiB = -1;  // POSIX: the most memory the child held resident, in KiB
  std::string outText() const;  // standard output as text
};

// How the child's standard streams and limits are set up.
struct ProcessOptions {
  std::string stdoutPath;         // a file to receive standard output (the full device, say);
                                  // empty: a file in workDir takes it and out holds it
  std::string stdinPath;          // a file to read as standard input; empty: the null device
  bool closedStdout = false;      // the child starts with no standard output at all
  bool brokenPipeStdout = false;  // standard output is a pipe nobody reads (SIGPIPE ignored)
  long long fileSizeLimit = -1;  // POSIX only: RLIMIT_FSIZE in bytes (SIGXFSZ as a shell leaves it)
  long long dataLimit = -1;      // POSIX only: RLIMIT_DATA in bytes
  int deadlineMs = 60000;        // then the child is killed and the status is -1
};

ProcessResult RunProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::string& workDir, const ProcessOptions& options);
inline ProcessResult RunProcess(const std::string& exe, const std::vector<std::string>& args,
                                const std::string& workDir, const std::string& stdoutPath = "") {
  ProcessOptions options;
  options.stdoutPath = stdoutPath;
  return RunProcess(exe, args, workDir, options);
}

}  // namespace kestrum::test
