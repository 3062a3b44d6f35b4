// Inputs through C stdio, read only as far as a command can use them; outputs
// through the platform's replacing writer, or raw to standard output.
#include "cli/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/scoped_handle.h"
#include "cli/platform_io.h"

namespace kestrum::cli {

namespace {

// The first read of an input without a size; later reads double it.
constexpr std::size_t kFirstReadStep = 64 * 1024;

// Reads until size bytes are in or the input ends; false on a read error.
bool ReadUpTo(std::FILE* file, std::uint8_t* data, std::size_t size, std::size_t* got) {
  *got = 0;
  while (*got < size) {
    const std::size_t n = std::fread(data + *got, 1, size - *got, file);
    *got += n;
    if (n == 0) return !std::ferror(file);
  }
  return true;
}

}  // namespace

std::string CountOf(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string LengthOf(const Input& input, std::size_t limit) {
  if (input.length < 0) return input.name + " is longer than " + CountOf(limit, "byte", "bytes");
  return input.name + " is " + CountOf(static_cast<std::uint64_t>(input.length), "byte", "bytes") +
         " long";
}

bool ReadInput(FileSystem& files, const std::string& path, std::size_t limit, Input* input,
               std::string* error) {
  const bool standard = path == kStdStreamArg;
  input->name = standard ? kStdinName : files.AbsolutePath(path);
  ScopedFile opened;
  std::FILE* file = stdin;
  if (standard) {
    UseBinaryStdin();
  } else {
    errno = 0;
    opened = ScopedFile(std::fopen(path.c_str(), "rb"));
    if (!opened) {
      *error = FileErrorText(files.WhyUnreadable(path, errno), input->name);
      return false;
    }
    file = opened.get();
  }
  const std::int64_t size = RegularFileSize(file);
  // One byte beyond the limit tells a longer input that has no size. A file
  // with a size is read at its size (and one byte more, should it grow);
  // anything else grows in steps, so a short pipe never costs the whole limit.
  const std::size_t cap = limit + 1;
  std::size_t want = std::min(cap, kFirstReadStep);
  if (size >= 0 && static_cast<std::uint64_t>(size) < cap)
    want = static_cast<std::size_t>(size) + 1;
  else if (size >= 0)
    want = cap;
  std::size_t got = 0;
  for (;;) {
    input->bytes.resize(want);
    std::size_t n = 0;
    errno = 0;
    if (!ReadUpTo(file, input->bytes.data() + got, want - got, &n)) {
      const int err = errno;
      if (standard)
        *error = StreamErrorText(err == EBADF ? StreamFault::kClosed : StreamFault::kCause,
                                 CauseFromErrno(err), kStdinName, false);
      else  // a folder opens for reading on POSIX and fails at the first read (EISDIR)
        *error = FileErrorText(CauseFromErrno(err), input->name);
      return false;
    }
    got += n;
    if (got < want || want == cap) break;
    want = want > cap / 2 ? cap : want * 2;
  }
  input->longer = got > limit || size > static_cast<std::int64_t>(limit);
  if (got > limit) got = limit;
  input->bytes.resize(got);
  if (!input->longer)
    input->length = static_cast<std::int64_t>(got);
  else
    input->length = size > static_cast<std::int64_t>(limit) ? size : -1;
  return true;
}

bool WriteInPlace(FileSystem& files, const std::string& path, const std::uint8_t* data,
                  std::size_t size, std::string* error) {
  FileErrorCause cause = FileErrorCause::kNone;
  std::unique_ptr<OutputFile> file = files.OpenForWriting(path, &cause);
  if (file) cause = file->Write(data, size);
  if (cause == FileErrorCause::kNone) cause = file->Close();
  if (cause == FileErrorCause::kNone) return true;
  *error = FileErrorText(cause, files.AbsolutePath(path));
  return false;
}

bool WriteWholeFile(FileSystem& files, const std::string& path, const std::uint8_t* data,
                    std::size_t size, std::string* error) {
  if (path == kStdoutArg) return WriteStandardOutput(data, size, error);
  return ReplaceOutputFile(files, path, data, size, error);
}

std::string StreamErrorText(StreamFault fault, FileErrorCause cause, const char* name,
                            bool output) {
  switch (fault) {
    case StreamFault::kClosed:
      return std::string(name) + " is closed, so nothing could be " +
             (output ? "written to it." : "read from it.");
    case StreamFault::kBrokenPipe:
      return std::string(name) +
             " is a pipe whose reader went away before everything was written (broken pipe).";
    case StreamFault::kCause:
      break;
  }
  return FileErrorText(cause, name);
}

}  // namespace kestrum::cli
