// Whole-file reads and the single write of an output file, where "-" names
// standard output. Failures come back as the file-error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "generation/file_system.h"

namespace kestrum::cli {

using Bytes = std::vector<std::uint8_t>;

// The OUT argument that means standard output, and how messages name it.
inline constexpr const char* kStdoutArg = "-";
inline constexpr const char* kStdoutName = "standard output";

// Reads a whole file. On failure returns false with the text for the cause,
// naming the file by its absolute path.
bool ReadWholeFile(FileSystem& files, const std::string& path, Bytes* bytes, std::string* error);

// The length of a file in bytes, or -1 when it cannot be learnt.
std::int64_t FileLength(const std::string& path);

// Creates or truncates path and writes size bytes in one write, then closes
// it; "-" writes them to standard output. On failure returns false with the
// text for the cause.
bool WriteWholeFile(FileSystem& files, const std::string& path, const std::uint8_t* data,
                    std::size_t size, std::string* error);

// Standard output takes bytes unchanged from here on (no newline translation).
void UseBinaryStdout();

}  // namespace kestrum::cli
