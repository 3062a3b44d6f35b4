// What bmp and image share: a command that converts each input, INPUT OUT
// or every input into --out-dir DIR, into a BMP Table file in the format.
#pragma once

#include <string>

#include "bitmap/planar_image.h"
#include "cli/command.h"
#include "cli/outputs.h"
#include "cli/table_file_format.h"
#include "io/file_system.h"

namespace kestrum::cli {

class BmpTableCommand : public Command {
 public:
  std::string UsageError() const final;
  std::string RefusedValue() const final;
  std::string BinaryOut() const final { return format_.BinaryOut(outputs_.out()); }
  // Convert for the input and OUT, or for every input into --out-dir under
  // the format's extension; the worst exit status.
  int Run(CommandContext& context) final;

 protected:
  // One input into its BMP Table out; the exit status.
  virtual int Convert(const std::string& in, const std::string& out, FileSystem& files,
                      CliReporter& reporter) const = 0;
  // The planar image into out, in the format.
  FileResult Write(FileSystem& files, const std::string& out, const PlanarImage& planes) const;

  // Keeps the first value refused by an option of the command's own, as
  // "--OPTION: why", for UsageError: a refusal thrown from an option's parse
  // would cost the first exception's sort of the unwind table.
  void RefuseValue(const std::string& option, const std::string& why);

  Outputs outputs_;
  TableFileFormat format_;

 private:
  std::string refusedValue_;
};

}  // namespace kestrum::cli
