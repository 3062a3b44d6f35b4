// Fuzz target for the settings' integer text: any bytes as the stored text.
// The model reads the number the way C's "%i" scans it, keeps the exact value
// in a wide integer, and wraps it modulo 2^32 only at the end. Where the exact
// value is small enough for the host's own sscanf to be exact too, that
// answer is checked as well.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/settings.h"

namespace {

using Wide = unsigned __int128;
constexpr Wide kSaturated = ~static_cast<Wide>(0) >> 1;  // stands for "too large to hold"

[[noreturn]] void Fail(const std::string& text, const char* what) {
  std::fprintf(stderr, "profile_int_fuzz: %s for the text \"", what);
  for (unsigned char c : text) std::fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02x", c);
  std::fprintf(stderr, "\"\n");
  std::abort();
}

bool IsSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');  // the C locale's white space
}

int Digit(unsigned char c, int base) {
  int d = 99;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

struct Reading {
  bool found = false;
  bool negative = false;
  Wide magnitude = 0;  // exact, or kSaturated once it no longer fits
  Wide wrapped = 0;    // the magnitude modulo 2^32
};

Reading Model(const std::string& text) {
  Reading r;
  const std::size_t n = text.size();
  auto at = [&](std::size_t i) { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
  std::size_t i = 0;
  while (i < n && IsSpace(at(i))) ++i;
  if (at(i) == '+' || at(i) == '-') r.negative = at(i++) == '-';
  if (i >= n || Digit(at(i), 10) < 0) return r;
  r.found = true;
  int base = 10;
  if (at(i) == '0') {
    base = 8;
    if (i + 2 < n && (at(i + 1) == 'x' || at(i + 1) == 'X') && Digit(at(i + 2), 16) >= 0) {
      base = 16;
      i += 2;
    }
  }
  for (int d; i < n && (d = Digit(at(i), base)) >= 0; ++i) {
    if (r.magnitude > (kSaturated - d) / base)
      r.magnitude = kSaturated;
    else if (r.magnitude != kSaturated)
      r.magnitude = r.magnitude * base + d;
    r.wrapped = (r.wrapped * base + d) % (static_cast<Wide>(1) << 32);
  }
  return r;
}

std::int32_t AsSigned32(Wide bits) {
  const std::int64_t v = static_cast<std::int64_t>(bits);
  return static_cast<std::int32_t>(v >= (std::int64_t{1} << 31) ? v - (std::int64_t{1} << 32) : v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Reading r = Model(text);

  constexpr std::int32_t kUntouched = 0x5A5A5A5A;
  std::int32_t value = kUntouched;
  const bool found = kestrum::ParseProfileInt(text, &value);
  if (found != r.found) Fail(text, r.found ? "no number read" : "a number read where none is");
  if (!found) {
    if (value != kUntouched) Fail(text, "the value changed although no number was read");
    return 0;
  }
  const Wide modulus = static_cast<Wide>(1) << 32;
  const Wide bits = r.negative ? (modulus - r.wrapped) % modulus : r.wrapped;
  if (value != AsSigned32(bits)) Fail(text, "the value differs from the model");

  // The host's sscanf reads into a 64-bit long first and then keeps the low
  // 32 bits, so it is exact wherever the number fits into 63 bits. A zero
  // byte ends its text, but no number goes on through a zero byte anyway.
  if (r.magnitude < (static_cast<Wide>(1) << 63)) {
    int host = 0;
    if (std::sscanf(text.c_str(), "%i", &host) != 1) Fail(text, "sscanf found no number");
    if (host != value) Fail(text, "the value differs from sscanf");
  }
  return 0;
}
