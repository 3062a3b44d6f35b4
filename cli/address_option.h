// An address on the command line (--address, --at): 0x and hexadecimal
// digits, or decimal without a leading zero, up to 0xFFFFFFFF. A leading zero
// without 0x ("08040000", as objdump and srec_info print addresses) is
// refused rather than read as decimal or octal.
#pragma once

#include <cstdint>
#include <string>

namespace kestrum::cli {

// Why text is no address for flag (the usage error), or empty with *value set.
std::string WhyNotAddress(const std::string& flag, const std::string& text, std::uint32_t* value);

}  // namespace kestrum::cli
