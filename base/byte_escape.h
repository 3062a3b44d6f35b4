// Bytes written for a person as C writes them in a string: what a message
// shows of bytes that may not be text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrum {

// The escape for one byte that cannot be printed as it is: \r, \n, \t or \xHH.
std::string ByteEscape(std::uint8_t byte);

// Printable ASCII as it is; backslash, double quote, CR, LF and tab as C
// escapes; every other byte as \xHH.
std::string EscapeBytes(const std::uint8_t* data, std::size_t size);

}  // namespace kestrum
