// The C header: written in one shape, read back by a small tokenizer that
// skips comments and preprocessor lines and counts lines for its refusals.
#include "formats/c_array.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kestrum::formats {

namespace {

// Writes a table as a C header and reads such a header back into bytes. The writer builds the
// whole text in one string. The reader pulls tokens one at a time from Tokenizer, skips to the
// first uint8_t and then demands a fixed sequence: name, length in brackets, equals sign, a braced
// list of numbers and a semicolon. Each token carries its line, so the first one out of place ends
// the reading with that line and a cause. ReadCArray writes *decoded only after the whole array
// has passed.
constexpr std::size_t kBytesPerLine = 16;

// C and C++ keywords (and the macros of <stdint.h> a name could clash with).
const char* const kReserved[] = {"alignas",
                                 "alignof",
                                 "and",
                                 "and_eq",
                                 "asm",
                                 "auto",
                                 "bitand",
                                 "bitor",
                                 "bool",
                                 "break",
                                 "case",
                                 "catch",
                                 "char",
                                 "char16_t",
                                 "char32_t",
                                 "char8_t",
                                 "class",
                                 "compl",
                                 "concept",
                                 "const",
                                 "consteval",
                                 "constexpr",
                                 "constinit",
                                 "const_cast",
                                 "continue",
                                 "co_await",
                                 "co_return",
                                 "co_yield",
                                 "decltype",
                                 "default",
                                 "delete",
                                 "do",
                                 "double",
                                 "dynamic_cast",
                                 "else",
                                 "enum",
                                 "explicit",
                                 "export",
                                 "extern",
                                 "false",
                                 "float",
                                 "for",
                                 "friend",
                                 "goto",
                                 "if",
                                 "inline",
                                 "int",
                                 "long",
                                 "mutable",
                                 "namespace",
                                 "new",
                                 "noexcept",
                                 "not",
                                 "not_eq",
                                 "nullptr",
                                 "operator",
                                 "or",
                                 "or_eq",
                                 "private",
                                 "protected",
                                 "public",
                                 "register",
                                 "reinterpret_cast",
                                 "requires",
                                 "restrict",
                                 "return",
                                 "short",
                                 "signed",
                                 "sizeof",
                                 "static",
                                 "static_assert",
                                 "static_cast",
                                 "struct",
                                 "switch",
                                 "template",
                                 "this",
                                 "thread_local",
                                 "throw",
                                 "true",
                                 "try",
                                 "typedef",
                                 "typeid",
                                 "typename",
                                 "union",
                                 "unsigned",
                                 "using",
                                 "virtual",
                                 "void",
                                 "volatile",
                                 "wchar_t",
                                 "while",
                                 "xor",
                                 "xor_eq",
                                 "uint8_t",
                                 "uint16_t",
                                 "uint32_t",
                                 "uint64_t",
                                 "int8_t",
                                 "int16_t",
                                 "int32_t",
                                 "int64_t",
                                 "size_t"};

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Tokens of C source: words, numbers, single punctuation characters.
struct Token {
  // Empty only at the end of the text, which is how the reader detects it.
  std::string text;
  std::size_t line;
};

class Tokenizer {
 public:
  // Keeps a reference, not a copy: the text must outlive the tokenizer and every copy made of it.
  explicit Tokenizer(const std::string& text) : text_(text) {}

  // The next token; empty text at the end. An unclosed comment ends the text.
  Token Next() {
    SkipSpaceAndComments();
    if (at_ >= text_.size()) return {"", line_};
    const std::size_t from = at_;
    // A run of word characters is one token, so 0x1F and uint8_t each come out whole, while 1.5
    // splits into three tokens.
    if (IsWordChar(text_[at_]))
      while (at_ < text_.size() && IsWordChar(text_[at_])) ++at_;
    else
      ++at_;
    return {text_.substr(from, at_ - from), line_};
  }

 private:
  void SkipSpaceAndComments() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
        // Only spaces and comments keep this true up to the next token, so a # counts as a
        // directive only when nothing but those precedes it on its line.
        lineStart_ = true;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++at_;
      } else if (c == '#' && lineStart_) {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (text_.compare(at_, 2, "//") == 0) {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (text_.compare(at_, 2, "/*") == 0) {
        const std::size_t end = text_.find("*/", at_ + 2);
        const std::size_t stop = end == std::string::npos ? text_.size() : end + 2;
        // Line ends inside the comment are counted in one go, since at_ jumps over them; without
        // this, later refusals would name too early a line.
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
  std::string digits = token;
  while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U')) digits.pop_back();
  // The first character must be a digit, which refuses names and the empty end token.
  if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits[0]))) return false;
  int base = 10;
  std::size_t from = 0;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    from = 2;
  } else if (digits.size() > 1 && digits[0] == '0') {
    // A leading zero means octal as in C: 010 is 8 and 08 is refused, while a lone 0 stays
    // decimal.
    base = 8;
    from = 1;
  }
  unsigned long long v = 0;
  for (std::size_t i = from; i < digits.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i])));
    // 99 is above every base, so any other character fails the check below.
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                              : 99;
    // v is tested before it grows, so it is at most 0xFFFFFFFF when multiplied and the result
    // stays below 2^36, well inside 64 bits. A literal a little above 32 bits can therefore still
    // pass, and the caller compares the value with its own limit.
    if (d >= base || v > 0xFFFFFFFFull) return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  *value = v;
  return true;
}

bool Expect(Tokenizer& tokens, const char* text, DecodeError* error) {
  // The token is consumed even when it does not match, so a failed Expect cannot be followed by
  // another try at the same place.
  const Token t = tokens.Next();
  if (t.text == text) return true;
  return Refuse(t.line,
                std::string("expected '") + text + "', found " +
                    (t.text.empty() ? "the end of the file" : "'" + t.text + "'"),
                error);
}

}  // namespace

bool IsCIdentifier(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  if (!std::all_of(name.begin(), name.end(), IsWordChar)) return false;
  // The comparison is case-sensitive: int is refused, Int is taken.
  return std::none_of(std::begin(kReserved), std::end(kReserved),
                      [&](const char* word) { return name == word; });
}

std::string CIdentifierFrom(const std::string& stem) {
  std::string name;
  // Bytes from 0x80 up become underscores whatever the locale says of them, one for each byte, so
  // a two-byte UTF-8 letter gives two.
  for (char c : stem) name += (static_cast<unsigned char>(c) < 0x80 && IsWordChar(c)) ? c : '_';
  const std::size_t first = name.find_first_not_of('_');
  // Leading underscores go because IsCIdentifier refuses them: __t0 becomes t0.
  name = first == std::string::npos ? "" : name.substr(first);
  if (name.empty()) return "table";
  // A stem such as 0 becomes table_0.
  if (std::isdigit(static_cast<unsigned char>(name[0]))) name = "table_" + name;
  // Only a reserved word can still fail here: int becomes int_table, and no reserved word ends
  // that way.
  if (!IsCIdentifier(name)) name += "_table";
  return name;
}

std::string WriteCArray(const std::uint8_t* data, std::size_t size, const CArrayHeader& header) {
  const std::string& name = header.name;
  const std::string guard = Upper(name) + "_H";
  char crc[16];
  std::snprintf(crc, sizeof crc, "0x%08X", static_cast<unsigned>(header.crc32));
  const std::string n = std::to_string(size);
  std::string out;
  out += "/* " + header.kind + ", " + n + " bytes, CRC-32 " + crc + "; made by " + header.maker +
         ".\n   It defines the array: include it in one source file. */\n";
  out += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n";
  out += "enum { " + name + "_size = " + n + " };\n\n";
  out += "const uint8_t " + name + "[" + n + "] = {\n";
  for (std::size_t i = 0; i < size; ++i) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(data[i]));
    out += i % kBytesPerLine == 0 ? "  " : " ";
    out += byte;
    if (i + 1 < size) out += ',';
    // The newline falls after the sixteenth value of a line or after the last one, once even when
    // both hold: 4096 bytes give 256 lines, and 20 bytes give one line of 16 and one of 4.
    if (i % kBytesPerLine == kBytesPerLine - 1 || i + 1 == size) out += "\n";
  }
  out += "};\n\n#endif /* " + guard + " */\n";
  return out;
}

bool ReadCArray(const std::string& text, Decoded* decoded, DecodeError* error) {
  Tokenizer tokens(text);
  // Words before uint8_t, such as const or the size enum, pass unread, and the stdint include does
  // not turn up because the tokenizer drops directive lines.
  Token t = tokens.Next();
  while (!t.text.empty() && t.text != "uint8_t") t = tokens.Next();
  if (t.text.empty()) return Refuse(t.line, "no uint8_t array", error);
  const Token name = tokens.Next();
  // The end token has no first character to test, so a space is tested in its place; being no word
  // character, it leads to the refusal.
  if (!IsWordChar(name.text.empty() ? ' ' : name.text[0]) ||
      std::isdigit(static_cast<unsigned char>(name.text[0])))
    return Refuse(name.line, "expected the array's name after uint8_t", error);
  if (!Expect(tokens, "[", error)) return false;
  const Token length = tokens.Next();
  unsigned long long declared = 0;
  if (!ParseNumber(length.text, &declared))
    return Refuse(length.line, "expected the array's length, a number", error);
  // The chain stops at the first refusal, so error keeps that token's line and no later one
  // overwrites it.
  if (!Expect(tokens, "]", error) || !Expect(tokens, "=", error) || !Expect(tokens, "{", error))
    return false;
  Bytes bytes;
  for (;;) {
    const Token value = tokens.Next();
    // A closing brace is taken in a value's place only for an empty list; a trailing comma is
    // handled at the end of the loop.
    if (value.text == "}" && bytes.empty()) break;
    unsigned long long v = 0;
    if (!ParseNumber(value.text, &v) || v > 0xFF)
      return Refuse(value.line,
                    "expected a byte value, found " +
                        (value.text.empty() ? "the end of the file" : "'" + value.text + "'"),
                    error);
    // Tested before the push, so bytes never grows past the declared length, however long the
    // list.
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
    // peek is a copy with its own position, so looking ahead leaves tokens alone; only when the
    // brace is there does tokens step over it. Otherwise the next round reads the value from
    // tokens itself.
    if (peek.Next().text == "}") {
      tokens.Next();
      break;
    }
  }
  const Token semicolon = tokens.Next();
  if (semicolon.text != ";") return Refuse(semicolon.line, "expected ';' after '}'", error);
  // Too many values were refused in the loop, so this catches a list that is too short.
  if (bytes.size() != declared)
    return Refuse(semicolon.line,
                  "the array's length says " + length.text + " bytes, it lists " +
                      std::to_string(bytes.size()),
                  error);
  // Text after the semicolon is not looked at. A C array carries no load address, so 0 is stored.
  decoded->format = TableFormat::kCArray;
  decoded->bytes = std::move(bytes);
  decoded->address = 0;
  decoded->name = name.text;
  return true;
}

}  // namespace kestrum::formats
