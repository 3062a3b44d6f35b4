// The run and the output that every command making BMP Tables shares.
#include "cli/commands/bmp_table_command.h"

namespace kestrum::cli {

void BmpTableCommand::RefuseValue(const std::string& option, const std::string& why) {
  if (refusedValue_.empty()) refusedValue_ = option + ": " + why;
}

std::string BmpTableCommand::RefusedValue() const {
  if (!refusedValue_.empty()) return refusedValue_;
  return format_.RefusedValue().empty() ? outputs_.RefusedValue() : format_.RefusedValue();
}

// A refused value first, as CLI11 reports a refusal from an option's parse
// before what the options miss together.
std::string BmpTableCommand::UsageError() const {
  if (const std::string refused = RefusedValue(); !refused.empty()) return refused;
  const std::string error = outputs_.UsageError();
  return error.empty() ? format_.UsageError(outputs_.out(), kPlanarImageSize) : error;
}

int BmpTableCommand::Run(CommandContext& context) {
  outputs_.SetExtension(format_.BatchExtension());
  return outputs_.RunEach(context.files, context.reporter,
                          [this](const std::string& in, const std::string& out, FileSystem& files,
                                 CliReporter& to) { return Convert(in, out, files, to); });
}

FileResult BmpTableCommand::Write(FileSystem& files, const std::string& out,
                                  const PlanarImage& planes) const {
  return format_.Write(files, out, planes.data(), planes.size(), "BMP Table");
}

}  // namespace kestrum::cli
