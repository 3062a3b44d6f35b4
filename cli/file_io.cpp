// Whole-file reads through C stdio, and the output file through the core's
// FileSystem, so the CLI opens and writes files exactly as the dialog does.
#include "cli/file_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace kestrum::cli {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool WriteStdout(const std::uint8_t* data, std::size_t size, std::string* error) {
  UseBinaryStdout();
  errno = 0;
  const std::size_t written = std::fwrite(data, 1, size, stdout);
  const bool flushed = std::fflush(stdout) == 0;
  if (written == size && flushed) return true;
  // A pipe or device that takes fewer bytes than asked without saying why is full.
  const FileErrorCause cause = errno != 0 ? CauseFromErrno(errno) : FileErrorCause::kDiskFull;
  *error = FileErrorText(cause, kStdoutName);
  return false;
}

}  // namespace

bool ReadWholeFile(FileSystem& files, const std::string& path, Bytes* bytes, std::string* error) {
  errno = 0;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = FileErrorText(files.WhyUnreadable(path, errno), files.AbsolutePath(path));
    return false;
  }
  bytes->clear();
  unsigned char buffer[64 * 1024];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    bytes->insert(bytes->end(), buffer, buffer + got);
  if (std::ferror(file.get())) {
    // A folder opens for reading on POSIX and fails at the first read (EISDIR).
    *error = FileErrorText(CauseFromErrno(errno), files.AbsolutePath(path));
    return false;
  }
  return true;
}

std::int64_t FileLength(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
  return static_cast<std::int64_t>(std::ftell(file.get()));
}

bool WriteWholeFile(FileSystem& files, const std::string& path, const std::uint8_t* data,
                    std::size_t size, std::string* error) {
  if (path == kStdoutArg) return WriteStdout(data, size, error);
  FileErrorCause cause = FileErrorCause::kNone;
  std::unique_ptr<OutputFile> file = files.OpenForWriting(path, &cause);
  if (!file) {
    *error = FileErrorText(cause, files.AbsolutePath(path));
    return false;
  }
  cause = file->Write(data, size);
  if (cause != FileErrorCause::kNone) {
    *error = FileErrorText(cause, files.AbsolutePath(path));
    return false;
  }
  cause = file->Close();
  if (cause != FileErrorCause::kNone) {
    *error = FileErrorText(cause, "");
    return false;
  }
  return true;
}

}  // namespace kestrum::cli
