// The CLI's inputs and outputs: bounded reads of input files, where "-" names
// standard input, and the write of an output file, where "-" names standard
// output. Failures come back as the texts the user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "generation/file_system.h"

namespace kestrum::cli {

using Bytes = std::vector<std::uint8_t>;

// The argument that means a standard stream, and how messages name them.
inline constexpr const char* kStdStreamArg = "-";
inline constexpr const char* kStdoutArg = kStdStreamArg;
inline constexpr const char* kStdinName = "standard input";
inline constexpr const char* kStdoutName = "standard output";

// The start of an input and what is known of its length.
struct Input {
  std::string name;          // as messages name it: the absolute path, or "standard input"
  Bytes bytes;               // the input's first bytes, at most the limit asked for
  bool longer = false;       // the input holds more bytes than the limit
  std::int64_t length = -1;  // the input's length; -1 when longer and it has no size
};

// Reads at most limit bytes from the start of the file at path ("-": standard
// input), and learns whether there are more: from the file's size where it has
// one, else by reading one byte beyond the limit. Memory stays within limit + 1
// bytes whatever the input (a pipe, a device, a sparse file of any size). On
// failure returns false with the text for the cause in *error.
bool ReadInput(FileSystem& files, const std::string& path, std::size_t limit, Input* input,
               std::string* error);

// "X is N bytes long" or "X is longer than LIMIT bytes", for a length refusal.
std::string LengthOf(const Input& input, std::size_t limit);

// "1 byte", "2 bytes".
std::string CountOf(std::uint64_t count, const char* one, const char* many);

// Writes size bytes into the file at path as the dialog writes any file:
// opened for exclusive writing, one write, closed. For what cannot be replaced
// (a device, a FIFO); false with the text for the cause.
bool WriteInPlace(FileSystem& files, const std::string& path, const std::uint8_t* data,
                  std::size_t size, std::string* error);

// Makes size bytes the whole content of path; "-" writes them to standard
// output. A regular file (or a missing one) is replaced whole: on failure it is
// exactly as it was. A device or a FIFO is written in place. On failure returns
// false with the text for the cause.
bool WriteWholeFile(FileSystem& files, const std::string& path, const std::uint8_t* data,
                    std::size_t size, std::string* error);

// Standard output takes bytes unchanged from here on (no newline translation);
// standard input likewise gives them unchanged.
void UseBinaryStdout();
void UseBinaryStdin();

}  // namespace kestrum::cli
