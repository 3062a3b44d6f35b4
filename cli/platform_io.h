// What the CLI needs of the platform beyond the core's FileSystem:
// platform_io_posix.cpp and platform_io_win.cpp implement it.
//   RegularFileSize      the size of an open input, when it has one
//   RegularFileIdentity  which file a path names, to tell input from output
//   WriteStandardOutput  raw writes to standard output, with the real cause
//   ReplaceOutputFile    OUT replaced through a temporary file in its folder
//   WithNativeLineEnds   LF or CR LF for text on standard output
//   ReserveStandardStreams  closed standard streams stay closed
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "generation/file_system.h"

namespace kestrum::cli {

// The size of the open file in bytes when it is a regular file; -1 for a pipe,
// a device or anything else without a size.
std::int64_t RegularFileSize(std::FILE* file);

struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
};

// The identity of the regular file that path names (links followed); "-" is
// standard input, or standard output when standardOutput is set. Nothing for a
// missing file, a folder, a device or a pipe.
std::optional<FileIdentity> RegularFileIdentity(const std::string& path, bool standardOutput);

// How a standard stream failed.
enum class StreamFault {
  kClosed,      // there is no such stream
  kBrokenPipe,  // a pipe whose reader has gone
  kCause,       // any other failure, with its file-error cause
};
std::string StreamErrorText(StreamFault fault, FileErrorCause cause, const char* name, bool output);

// Writes all size bytes to standard output, bypassing the C library's buffer.
bool WriteStandardOutput(const std::uint8_t* data, std::size_t size, std::string* error);

// Replaces the regular file at path (a symbolic link: the file it points to)
// with size bytes, or creates it: the bytes go to a temporary file in the same
// folder, are flushed to the medium, and the temporary file is renamed over
// path. On failure the temporary file is removed and path is as it was. An
// existing path that is not a regular file (a device, a FIFO) is written in
// place through files, as the dialog writes.
bool ReplaceOutputFile(FileSystem& files, const std::string& path, const std::uint8_t* data,
                       std::size_t size, std::string* error);

// Text with the platform's line ends: LF, or CR LF on Windows.
std::string WithNativeLineEnds(const std::string& text);

// Standard streams that are closed at start-up are kept closed, so that no file
// the command opens takes their place.
void ReserveStandardStreams();

}  // namespace kestrum::cli
