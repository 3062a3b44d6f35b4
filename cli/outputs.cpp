// The outputs of a writing command; see the header.
#include "cli/outputs.h"

#include <charconv>
#include <system_error>

#include "cli/batch.h"
#include "cli/input_length.h"
#include "cli/table_file_format.h"
#include "io/file_system.h"

namespace kestrum::cli {

// The parser keeps a reference to out_ and fills it during parsing, so this object must stay alive
// and in place until then.
void Outputs::DefineOut(CLI::App& command, const std::string& what) {
  command.add_option("OUT", out_, what + "; - writes it to standard output")->required();
}

void Outputs::DefineInputs(CLI::App& command, const std::string& name, const std::string& what,
                           const std::string& outWhat) {
  batch_ = true;
  command
      .add_option(name, files_,
                  what + ", then OUT: " + outWhat +
                      " (- writes it to standard output); with --out-dir, one or more of them "
                      "and no OUT")
      ->required()
      ->option_text(name + "... OUT");
  // Kept when empty: an empty folder name is refused, never taken as no --out-dir.
  command
      .add_option_function<std::string>(
          "--out-dir", [this](const std::string& dir) { outDir_ = dir; },
          "write each input's result to DIR/NAME.EXT, NAME being the input's file name "
          "without its extension and EXT the format's: " +
              TableFileFormat::BatchNaming() + "; a failed input is reported and the rest go on")
      ->type_name("DIR");
  // Read here rather than by a CLI11 check: its refusal named a range up to
  // 1.8e308, and reached the user as a thrown exception.
  command
      .add_option_function<std::string>(
          "-j,--jobs",
          [this](const std::string& value) {
            if (!ParseJobs(value, &jobs_) && refusedValue_.empty())
              refusedValue_ = "--jobs: '" + value + "' is not a whole number of 1 or more";
          },
          "with --out-dir, convert N inputs at once (default: one per core); the "
          "messages and the exit status are those of one input at a time, in input order")
      ->type_name("N");
}

bool Outputs::ParseJobs(const std::string& value, unsigned* jobs) {
  // Decimal digits only: from_chars takes no sign, space or base prefix for
  // an unsigned type, and refuses what does not fit.
  const char* const end = value.data() + value.size();
  unsigned n = 0;
  const std::from_chars_result read = std::from_chars(value.data(), end, n);
  if (read.ec != std::errc() || read.ptr != end || n == 0) return false;
  *jobs = n;
  return true;
}

// With --out-dir any number of files will do, as the parser already requires one. Without it there
// must be exactly two: one file means OUT is missing, three are refused with their count.
std::string Outputs::UsageError() const {
  if (!batch_) return "";
  if (outDir_) return outDir_->empty() ? "--out-dir needs a folder; it was given as empty" : "";
  if (files_.size() == 2) return "";
  return files_.size() < 2
             ? "OUT is missing (or use --out-dir DIR)"
             : std::to_string(files_.size()) + " files given: several inputs need --out-dir DIR";
}

std::string Outputs::out() const {
  if (!batch_) return out_;
  return !outDir_ && files_.size() == 2 ? files_[1] : "";
}

// Call only after UsageError has returned empty: files_[0] and files_[1] are read without a check
// of the count. A command without inputs gets an empty input name.
int Outputs::RunEach(FileSystem& files, CliReporter& reporter, const BatchStep& one) const {
  if (!batch_) return one("", out_, files, reporter);
  if (!outDir_) return one(files_[0], files_[1], files, reporter);
  return RunEachInto(*outDir_, files_, jobs_, files, reporter, one, extension_);
}

bool RefuseBinaryToTerminal(const std::string& out, FileSystem& files, CliReporter& reporter) {
  if (out != kStdoutArg || !files.StandardOutputIsTerminal()) return false;
  reporter.Error(
      "standard output is a terminal; redirect it to a file or a pipe, or name an output file "
      "instead of -. Nothing was written.");
  return true;
}

}  // namespace kestrum::cli
