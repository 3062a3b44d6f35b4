// How messages give the length of an input that is too long, and counts.
#include "cli/input_length.h"

namespace kestrum::cli {

std::string CountOf(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string LengthOf(const Input& input, std::size_t limit) {
  if (input.length < 0) return input.name + " is longer than " + CountOf(limit, "byte", "bytes");
  return input.name + " is " + CountOf(static_cast<std::uint64_t>(input.length), "byte", "bytes") +
         " long";
}

}  // namespace kestrum::cli
