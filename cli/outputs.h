// Where a writing command's bytes go, and the options every writing command
// shares: OUT alone, or INPUT OUT, or with --out-dir DIR one or more INPUTs,
// each into DIR/NAME.EXT, EXT the format's (DIR/NAME.tbl for raw bytes).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/cli11.h"
#include "cli/stderr_reporter.h"
#include "formats/table_format.h"
#include "io/file_system.h"

namespace kestrum::cli {

class Outputs {
 public:
  // OUT, a positional argument: what describes the file written.
  void DefineOut(CLI::App& command, const std::string& what);
  // INPUT OUT, or --out-dir DIR INPUT...: name and what describe an input.
  void DefineInputs(CLI::App& command, const std::string& name, const std::string& what,
                    const std::string& outWhat);
  // After parsing: the count of files and --out-dir's value checked; empty
  // when they are right, else the usage error.
  std::string UsageError() const;
  // OUT ("-": standard output); empty with --out-dir.
  std::string out() const;
  // Runs one(input, output, reporter) for the input and OUT, or for every
  // input into --out-dir, on --jobs threads; returns the worst exit status.
  int RunEach(FileSystem& files, CliReporter& reporter, const BatchStep& one) const;
  // The extension of the files written into --out-dir; the raw bytes' ".tbl"
  // unless set.
  void SetExtension(const std::string& extension) { extension_ = extension; }
  // The refusal of a value given to --jobs, or empty.
  const std::string& RefusedValue() const { return refusedValue_; }
  // --jobs's value: decimal digits only, from 1 to the largest unsigned.
  static bool ParseJobs(const std::string& value, unsigned* jobs);

 private:
  std::string out_;
  std::vector<std::string> files_;  // with inputs: as given, the inputs, then OUT without --out-dir
  std::optional<std::string> outDir_;
  unsigned jobs_ = 0;   // with --out-dir, inputs converted at once; 0: one per core
  bool batch_ = false;  // DefineInputs was used
  std::string refusedValue_;
  std::string extension_ = formats::RecordOf(formats::TableFormat::kBinary).BatchExtension();
};

// True (and a refusal reported) when out is "-" and standard output is a
// terminal: a binary file there is garbage and can upset the terminal.
bool RefuseBinaryToTerminal(const std::string& out, FileSystem& files, CliReporter& reporter);

}  // namespace kestrum::cli
