// Addresses on the command line; see the header.
#include "cli/address_option.h"

#include <algorithm>
#include <cctype>

namespace kestrum::cli {

namespace {

// Empty text has to be refused explicitly, since all_of is true of an empty range.
bool AllDigits(const std::string& text, bool hex) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [hex](char c) {
    const auto u = static_cast<unsigned char>(c);
    return hex ? std::isxdigit(u) != 0 : std::isdigit(u) != 0;
  });
}

}  // namespace

std::string WhyNotAddress(const std::string& flag, const std::string& text, std::uint32_t* value) {
  const std::string no = flag + " '" + text + "' is no address: ";
  // A bare "0x" does not count as hexadecimal; it goes on as decimal and fails at the x.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (!AllDigits(digits, hex))
    return no + "give 0x and hexadecimal digits, or decimal, up to 0xFFFFFFFF";
  if (!hex && digits.size() > 1 && digits[0] == '0')
    return flag + " '" + text + "' starts with 0 but not 0x: write 0x" + text +
           " for a hexadecimal address (objdump and srec_info print them so), or decimal without "
           "the leading zero";
  // For all zeros find_first_not_of gives npos, which min turns into the length, leaving no
  // significant digits.
  const std::size_t significant = std::min(digits.find_first_not_of('0'), digits.size());
  // Bounding the digits first keeps the 64-bit sum below from overflowing; leading zeros after 0x
  // are not counted.
  if (digits.size() - significant > (hex ? 8u : 10u)) return no + "it is past 0xFFFFFFFF";
  std::uint64_t v = 0;
  for (char c : digits) {
    const auto u = static_cast<unsigned char>(c);
    v = v * (hex ? 16 : 10) +
        static_cast<std::uint64_t>(std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10);
  }
  // Only decimal can fail here, such as 4294967296 with its ten digits; eight hexadecimal digits
  // always fit.
  if (v > 0xFFFFFFFFull) return no + "it is past 0xFFFFFFFF";
  *value = static_cast<std::uint32_t>(v);
  return "";
}

}  // namespace kestrum::cli
