// The file operations the generation command needs of the platform.
// file_system_posix.cpp and file_system_win.cpp implement them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "generation/file_errors.h"

namespace kestrum {

// An output file open for exclusive writing. Destruction closes it.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // One write of the whole buffer; a short write is kDiskFull.
  virtual FileErrorCause Write(const std::uint8_t* data, std::size_t size) = 0;
  virtual FileErrorCause Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates the file, or truncates it, for exclusive writing. On failure
  // returns null with the cause in *why, and an existing file keeps its content.
  virtual std::unique_ptr<OutputFile> OpenForWriting(const std::string& path,
                                                     FileErrorCause* why) = 0;
  // The absolute form of a path, as shown in messages; empty stays empty.
  virtual std::string AbsolutePath(const std::string& path) = 0;
  // Why a file could not be opened for reading; openErrno is the errno that
  // the failed fopen left.
  virtual FileErrorCause WhyUnreadable(const std::string& path, int openErrno) = 0;
};

// The platform's own file system (POSIX natively, Win32 on Windows).
FileSystem& PlatformFileSystem();

// What the bitmap reader needs of the platform's C library streams.
// Whether the stream can seek: a file or a block device, not a pipe, a FIFO
// or a terminal.
bool StreamCanSeek(std::FILE* stream);
// Seeks to an offset from the start of the file, 64 bits wide everywhere.
bool SeekStreamTo(std::FILE* stream, std::uint64_t offset);
// Whether the stream reads a folder (POSIX opens one for reading).
bool StreamIsFolder(std::FILE* stream);
// The cause of a failed read on the stream; err is the errno it left.
FileErrorCause CauseOfReadFailure(std::FILE* stream, int err);
// Standard input, switched to binary reading.
std::FILE* BinaryStandardInput();

}  // namespace kestrum
