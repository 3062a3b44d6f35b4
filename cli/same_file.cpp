// Files are compared by identity, so other names of the same file count too.
#include "cli/same_file.h"

#include "cli/input_length.h"
#include "io/file_system.h"

namespace kestrum::cli {

// "-" stands for a stream and not for a path, so it is answered before AbsolutePath, and output
// picks which of the two stream names is meant.
std::string NameOf(FileSystem& files, const std::string& path, bool output) {
  if (path == kStdStreamArg) return output ? kStdoutName : kStdinName;
  return files.AbsolutePath(path);
}

bool IsOut(FileSystem& files, const std::string& input, const char* role, const std::string& out,
           std::string* error) {
  const std::optional<FileIdentity> in = files.Identity(input, false);
  const std::optional<FileIdentity> written = files.Identity(out, true);
  // Both sides need an identity to match: when either has none, the input is not refused and error
  // stays as it was.
  if (!in || !written || !(*in == *written)) return false;
  *error = "OUT (" + NameOf(files, out, true) + ") is the same file as " + role + " (" +
           NameOf(files, input, false) +
           "); writing OUT would replace what is read from it. Choose another OUT.";
  return true;
}

}  // namespace kestrum::cli
