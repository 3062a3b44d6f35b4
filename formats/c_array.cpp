// The C header: written in one shape, read back by a small tokenizer that
// skips comments and preprocessor lines and counts lines for its refusals.
#include "formats/c_array.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kestrum::formats {

namespace {

// Turns a table's bytes into the text of a C header and takes them back out of such text.
// WriteCArray joins the opening comment, the guard, the macros and both forms of the array into
// one string. ReadCArray draws tokens from a Tokenizer, lets ReadDeclarator pass over declarations
// until one is followed by '=', then collects the listed values. Directive lines are skipped, not
// obeyed, so code between them is read whatever its condition.
constexpr std::size_t kBytesPerLine = 16;

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Tokens of C source: words, numbers, single punctuation characters.
struct Token {
  std::string text;
  std::size_t line;
};

// Keeps only a position, a line number and a flag over a text it doesn't own, which must outlive
// it. Copying it is therefore a cheap way to look ahead: the copy moves on and the original stays.
class Tokenizer {
 public:
  explicit Tokenizer(const std::string& text) : text_(text) {}

  // The next token; empty text at the end. An unclosed comment ends the text.
  Token Next() {
    SkipSpaceAndComments();
    if (at_ >= text_.size()) return {"", line_};
    const std::size_t from = at_;
    if (IsCWordChar(text_[at_]))
      while (at_ < text_.size() && IsCWordChar(text_[at_])) ++at_;
    else
      ++at_;
    return {text_.substr(from, at_ - from), line_};
  }

 private:
  // A '#' opens a directive only while lineStart_ holds, when nothing but blanks and comments came
  // before it on the line. The skips of directives and line comments stop in front of the newline,
  // so that the newline branch counts it and sets lineStart_ again.
  void SkipSpaceAndComments() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
        lineStart_ = true;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++at_;
      } else if (c == '#' && lineStart_) {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (text_.compare(at_, 2, "//") == 0) {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (text_.compare(at_, 2, "/*") == 0) {
        // The search starts behind the two opening characters, so that their star cannot also
        // serve as the star of the closing mark.
        const std::size_t end = text_.find("*/", at_ + 2);
        const std::size_t stop = end == std::string::npos ? text_.size() : end + 2;
        // The newlines inside the comment are counted here, or later refusals would name too low a
        // line. lineStart_ stays as it was, because C treats a comment as one space even when it
        // spans lines.
        line_ += static_cast<std::size_t>(std::count(&text_[at_], &text_[0] + stop, '\n'));
        at_ = stop;
      } else {
        lineStart_ = false;
        return;
      }
    }
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  bool lineStart_ = true;
};

// A C integer literal (hex, octal or decimal, with an optional u suffix).
bool ParseNumber(const std::string& token, unsigned long long* value) {
  // Accepts 255, 0xFF, 0377 and 255u alike. A sign is a token of its own, so negative numbers
  // fail, and so does an L suffix, whose letter is no digit in these bases. *value is set only on
  // success.
  std::string digits = token;
  while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U')) digits.pop_back();
  if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits[0]))) return false;
  int base = 10;
  std::size_t from = 0;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    from = 2;
  } else if (digits.size() > 1 && digits[0] == '0') {
    base = 8;
    from = 1;
  }
  unsigned long long v = 0;
  for (std::size_t i = from; i < digits.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i])));
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                              : 99;
    // Testing v before it grows keeps the result within 64 bits: at most 0xFFFFFFFF * 16 + 15. It
    // can still pass 32 bits, so callers apply their own limit.
    if (d >= base || v > 0xFFFFFFFFull) return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  *value = v;
  return true;
}

bool Expect(Tokenizer& tokens, const char* text, DecodeError* error) {
  const Token t = tokens.Next();
  if (t.text == text) return true;
  return Refuse(t.line,
                std::string("expected '") + text + "', found " +
                    (t.text.empty() ? "the end of the file" : "'" + t.text + "'"),
                error);
}

}  // namespace

std::string WhyNotCAlignment(const std::string& text, std::uint32_t* alignment) {
  const std::string why =
      "is no alignment: a power of two from 1 to " + std::to_string(kMaxCAlignment);
  // At most ten digits keep std::stoull from throwing for a value out of range. Barring a leading
  // 0 also refuses 0 itself, which the power-of-two test below would let through.
  if (text.empty() || text.size() > 10 || text[0] == '0' ||
      !std::all_of(text.begin(), text.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return why;
  const unsigned long long value = std::stoull(text);
  // A power of two has a single bit set: 16 & 15 is 0, while 12 & 11 is 8, so 12 is refused.
  if (value > kMaxCAlignment || (value & (value - 1)) != 0) return why;
  *alignment = static_cast<std::uint32_t>(value);
  return "";
}

std::string WhyNotCSection(const std::string& section) {
  // PlacementMacros pastes the name between quotes into the header; these characters need no
  // escape there.
  const bool fits = !section.empty() && section.size() <= 128 &&
                    std::all_of(section.begin(), section.end(),
                                [](char c) { return IsCWordChar(c) || c == '.' || c == '$'; });
  return fits ? "" : "is no section name: 1 to 128 letters, digits and '.', '_', '$'";
}

namespace {

// The opening comment: what the file holds and how to include it.
std::string Preamble(std::size_t size, const CArrayHeader& header, const std::string& upper) {
  char crc[16];
  std::snprintf(crc, sizeof crc, "0x%08X", static_cast<unsigned>(header.crc32));
  const std::string& name = header.name;
  return "/* " + header.kind + ", " + std::to_string(size) + " bytes, CRC-32 " + crc +
         "; made by " + header.maker + ".\n" + "   Include it in one source file to define " +
         name + "[" + upper + "_SIZE]. Elsewhere define\n" + "   " + upper +
         "_DECLARATION_ONLY before including it: it then declares " + name + " alone.\n" +
         "   Define " + upper +
         "_ATTRIBUTE before including it to give the array an attribute or\n"
         "   qualifier of your compiler (PROGMEM, __flash, ...); it is empty otherwise. */\n";
}

// The size as a constant of unsigned int where every int holds it, else of
// unsigned long, so that it keeps its value on 16-bit targets.
std::string SizeLiteral(std::size_t size) {
  return std::to_string(size) + (size <= 0xFFFF ? "u" : "UL");
}

// The macros that place the array: its alignment in each language's own
// words (C++11 alignas, C11 _Alignas, GNU C's attribute before them), and its
// section where asked.
std::string PlacementMacros(const CArrayHeader& header, const std::string& upper) {
  // An _ATTRIBUTE the user has defined is left alone. The tests run from the standard spellings to
  // GNU C's, and a compiler that fits none gets an empty _ALIGNED, so the array still compiles
  // there, without a set alignment.
  const std::string n = std::to_string(header.alignment);
  std::string out = "#ifndef " + upper + "_ATTRIBUTE\n#define " + upper + "_ATTRIBUTE\n#endif\n";
  out += "#if defined(__cplusplus) && __cplusplus >= 201103L\n#define " + upper +
         "_ALIGNED alignas(" + n + ")\n";
  out += "#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L\n#define " + upper +
         "_ALIGNED _Alignas(" + n + ")\n";
  out += "#elif defined(__GNUC__)\n#define " + upper + "_ALIGNED __attribute__((__aligned__(" + n +
         ")))\n";
  out += "#else\n#define " + upper + "_ALIGNED\n#endif\n";
  // WriteCArray uses the _SECTION macro under the same condition; the two tests must agree, or the
  // header would use a macro it doesn't define.
  if (!header.section.empty())
    out += "#if defined(__GNUC__)\n#define " + upper + "_SECTION __attribute__((__section__(\"" +
           header.section + "\")))\n#else\n#define " + upper + "_SECTION\n#endif\n";
  return out;
}

}  // namespace

std::string WriteCArray(const std::uint8_t* data, std::size_t size, const CArrayHeader& header) {
  const std::string& name = header.name;
  const std::string upper = Upper(name);
  const std::string guard = upper + "_H";
  const std::string n = std::to_string(size);
  const std::string section = header.section.empty() ? "" : " " + upper + "_SECTION";
  // The declaration and the definition differ only in extern.
  const std::string aligned = upper + "_ALIGNED ";
  const std::string array =
      "const uint8_t " + upper + "_ATTRIBUTE " + name + "[" + n + "]" + section;
  std::string out = Preamble(size, header, upper);
  out += "#ifndef " + guard + "\n#define " + guard +
         "\n\n#include <limits.h>\n#include <stdint.h>\n\n";
  out += "#define " + upper + "_SIZE " + SizeLiteral(size) + "\n";
  // The name of earlier versions: an enumeration constant is an int, which
  // need not hold a BMP Table's size.
  out += "#if INT_MAX >= " + n + "\nenum { " + name + "_size = " + n + " };\n#endif\n";
  out += "\n" + PlacementMacros(header, upper) + "\n";
  out += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
  // C++ gives a const array internal linkage unless an earlier declaration says extern, so this
  // line has to come before the definition. The alignment macro leads because a C++ alignas that
  // applies to the array belongs at the head of the declaration.
  out += aligned + "extern " + array + ";\n\n";
  out += "#ifndef " + upper + "_DECLARATION_ONLY\n" + aligned + array + " = {\n";
  for (std::size_t i = 0; i < size; ++i) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(data[i]));
    out += i % kBytesPerLine == 0 ? "  " : " ";
    out += byte;
    if (i + 1 < size) out += ',';
    // One test covers both ways a line ends, so a size that is a multiple of 16 gets no blank
    // line. With 17 bytes, i = 15 ends the first line, and i = 16 is indented, has no comma and
    // ends the second.
    if (i % kBytesPerLine == kBytesPerLine - 1 || i + 1 == size) out += "\n";
  }
  out += "};\n#endif\n\n#ifdef __cplusplus\n}\n#endif\n\n#endif /* " + guard + " */\n";
  return out;
}

namespace {

bool IsName(const Token& t) {
  return !t.text.empty() && IsCWordChar(t.text[0]) &&
         !std::isdigit(static_cast<unsigned char>(t.text[0]));
}

// The array's name and length after a uint8_t; attribute macros may stand
// before the name and after the ']'. *defined says whether '=' follows (the
// definition) or ';' (a declaration, for the caller to pass over).
bool ReadDeclarator(Tokenizer& tokens, Token* name, Token* length, unsigned long long* declared,
                    bool* defined, DecodeError* error) {
  Token t = tokens.Next();
  if (!IsName(t)) return Refuse(t.line, "expected the array's name after uint8_t", error);
  // The last word before '[' wins: uint8_t LOGO_ATTRIBUTE logo[4] gives logo. An attribute written
  // out with parentheses stops the loop at '(' and is refused.
  for (; IsName(t); t = tokens.Next()) *name = t;
  if (t.text != "[")
    return Refuse(
        t.line,
        "expected '[', found " + (t.text.empty() ? "the end of the file" : "'" + t.text + "'"),
        error);
  *length = tokens.Next();
  if (!ParseNumber(length->text, declared))
    return Refuse(length->line, "expected the array's length, a number", error);
  if (!Expect(tokens, "]", error)) return false;
  for (t = tokens.Next(); IsName(t); t = tokens.Next()) {
  }
  *defined = t.text == "=";
  if (*defined || t.text == ";") return true;
  return Refuse(t.line,
                "expected '=' or ';' after the array's length, found " +
                    (t.text.empty() ? "the end of the file" : "'" + t.text + "'"),
                error);
}

}  // namespace

bool ReadCArray(const std::string& text, Decoded* decoded, DecodeError* error) {
  Tokenizer tokens(text);
  Token name;
  Token length;
  unsigned long long declared = 0;
  // Each round overwrites name, length and declared, so after the loop they belong to the
  // definition. In a header from WriteCArray the extern declaration ends the first round at ';'
  // and the definition ends the second at '='.
  for (bool defined = false; !defined;) {
    Token t = tokens.Next();
    while (!t.text.empty() && t.text != "uint8_t") t = tokens.Next();
    if (t.text.empty()) return Refuse(t.line, "no uint8_t array", error);
    if (!ReadDeclarator(tokens, &name, &length, &declared, &defined, error)) return false;
  }
  if (!Expect(tokens, "{", error)) return false;
  Bytes bytes;
  for (;;) {
    const Token value = tokens.Next();
    // Only an empty list closes here; the brace after a trailing comma is taken by the lookahead
    // below.
    if (value.text == "}" && bytes.empty()) break;
    unsigned long long v = 0;
    if (!ParseNumber(value.text, &v) || v > 0xFF)
      return Refuse(value.line,
                    "expected a byte value, found " +
                        (value.text.empty() ? "the end of the file" : "'" + value.text + "'"),
                    error);
    // Testing before the push names the line of the first surplus value and keeps bytes from
    // outgrowing the stated length. The count check after the loop is thus left with lists that
    // are too short.
    if (bytes.size() == declared)
      return Refuse(value.line, "more values than the array's length " + length.text, error);
    bytes.push_back(static_cast<std::uint8_t>(v));
    const Token next = tokens.Next();
    if (next.text == "}") break;
    if (next.text != ",")
      return Refuse(next.line,
                    "expected ',' or '}', found " +
                        (next.text.empty() ? "the end of the file" : "'" + next.text + "'"),
                    error);
    // A trailing comma before the closing brace is C.
    Tokenizer peek = tokens;
    // peek is a copy, so tokens still stands before the brace and has to take it itself.
    if (peek.Next().text == "}") {
      tokens.Next();
      break;
    }
  }
  const Token semicolon = tokens.Next();
  if (semicolon.text != ";") return Refuse(semicolon.line, "expected ';' after '}'", error);
  if (bytes.size() != declared)
    return Refuse(semicolon.line,
                  "the array's length says " + length.text + " bytes, it lists " +
                      std::to_string(bytes.size()),
                  error);
  // Nothing before this point writes to *decoded, so a refusal leaves it as it was.
  decoded->format = TableFormat::kCArray;
  decoded->bytes = std::move(bytes);
  decoded->address = 0;
  decoded->name = name.text;
  return true;
}

}  // namespace kestrum::formats
