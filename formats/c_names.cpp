// Names the C header's array may take. The lists hold what would break a
// build that includes the header: a keyword, or a name one of the usual
// library headers declares or defines as a macro (glibc's and newlib's
// default extras included, such as y0 from <math.h> and index from
// <string.h>'s <strings.h>).
#include "formats/c_names.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kestrum::formats {

namespace {

// Judges whether a name can serve as the array's name, and makes a usable one from a file's stem.
// WhyNotCName tests the shape first, then the reserved forms, then two families recognised by
// pattern, and last the word lists in Claimed; the first hit supplies the reason, and empty text
// means there was none. CIdentifierFrom decodes the stem as UTF-8, maps each code point to a
// letter, digit or '_', and then mends what would still be refused. The pattern tests rest on
// small Eat functions that move a shared position through the name and leave it alone when they
// fail.
struct ClaimedNames {
  const char* why;  // completes "NAME is ..."
  std::vector<const char*> words;
};

// Built on the first call and kept from then on; the words are string literals, so the stored
// pointers stay valid. WhyNotCName searches the groups in this order and stops at the first match.
// Names that follow a rule, such as int8_t or INT_MAX, need no entry, since IsStdintName and
// IsLimitName catch them earlier.
const std::vector<ClaimedNames>& Claimed() {
  static const std::vector<ClaimedNames> claimed = {
      {"a C or C++ keyword", {"alignas",     "alignof",       "and",       "and_eq",
                              "asm",         "auto",          "bitand",    "bitor",
                              "bool",        "break",         "case",      "catch",
                              "char",        "char16_t",      "char32_t",  "char8_t",
                              "class",       "compl",         "concept",   "const",
                              "consteval",   "constexpr",     "constinit", "const_cast",
                              "continue",    "co_await",      "co_return", "co_yield",
                              "decltype",    "default",       "delete",    "do",
                              "double",      "dynamic_cast",  "else",      "enum",
                              "explicit",    "export",        "extern",    "false",
                              "final",       "float",         "for",       "fortran",
                              "friend",      "goto",          "if",        "import",
                              "inline",      "int",           "long",      "module",
                              "mutable",     "namespace",     "new",       "noexcept",
                              "not",         "not_eq",        "nullptr",   "operator",
                              "or",          "or_eq",         "override",  "private",
                              "protected",   "public",        "register",  "reinterpret_cast",
                              "requires",    "restrict",      "return",    "short",
                              "signed",      "sizeof",        "static",    "static_assert",
                              "static_cast", "struct",        "switch",    "template",
                              "this",        "thread_local",  "throw",     "true",
                              "try",         "typedef",       "typeid",    "typename",
                              "typeof",      "typeof_unqual", "union",     "unsigned",
                              "using",       "virtual",       "void",      "volatile",
                              "wchar_t",     "while",         "xor",       "xor_eq"}},
      {"the program's entry point", {"main"}},
      {"a name <stddef.h> declares or defines",
       {"ptrdiff_t", "size_t", "max_align_t", "nullptr_t", "NULL", "offsetof", "unreachable"}},
      {"a name <math.h> declares or defines",
       {"acos",
        "asin",
        "atan",
        "atan2",
        "cos",
        "sin",
        "tan",
        "acosh",
        "asinh",
        "atanh",
        "cosh",
        "sinh",
        "tanh",
        "exp",
        "exp2",
        "expm1",
        "exp10",
        "frexp",
        "ilogb",
        "ldexp",
        "log",
        "log10",
        "log1p",
        "log2",
        "logb",
        "modf",
        "scalbn",
        "scalbln",
        "cbrt",
        "fabs",
        "hypot",
        "pow",
        "sqrt",
        "erf",
        "erfc",
        "lgamma",
        "tgamma",
        "ceil",
        "floor",
        "nearbyint",
        "rint",
        "lrint",
        "llrint",
        "round",
        "lround",
        "llround",
        "trunc",
        "fmod",
        "remainder",
        "remquo",
        "copysign",
        "nan",
        "nextafter",
        "nexttoward",
        "fdim",
        "fmax",
        "fmin",
        "fma",
        "roundeven",
        "nextup",
        "nextdown",
        "fmaximum",
        "fminimum",
        "acospi",
        "asinpi",
        "atanpi",
        "atan2pi",
        "cospi",
        "sinpi",
        "tanpi",
        "rsqrt",
        "pown",
        "powr",
        "rootn",
        "compoundn",
        "j0",
        "j1",
        "jn",
        "y0",
        "y1",
        "yn",
        "gamma",
        "drem",
        "finite",
        "significand",
        "scalb",
        "sincos",
        "pow10",
        "signgam",
        "isinf",
        "isnan",
        "fpclassify",
        "isfinite",
        "isnormal",
        "signbit",
        "isgreater",
        "isgreaterequal",
        "isless",
        "islessequal",
        "islessgreater",
        "isunordered",
        "iszero",
        "issubnormal",
        "float_t",
        "double_t",
        "math_errhandling",
        "HUGE_VAL",
        "HUGE_VALF",
        "HUGE_VALL",
        "INFINITY",
        "NAN",
        "FP_INFINITE",
        "FP_NAN",
        "FP_NORMAL",
        "FP_SUBNORMAL",
        "FP_ZERO",
        "FP_FAST_FMA",
        "FP_FAST_FMAF",
        "FP_FAST_FMAL",
        "FP_ILOGB0",
        "FP_ILOGBNAN",
        "MATH_ERRNO",
        "MATH_ERREXCEPT",
        "M_E",
        "M_LOG2E",
        "M_LOG10E",
        "M_LN2",
        "M_LN10",
        "M_PI",
        "M_PI_2",
        "M_PI_4",
        "M_1_PI",
        "M_2_PI",
        "M_2_SQRTPI",
        "M_SQRT2",
        "M_SQRT1_2"}},
      {"a name <stdlib.h> declares or defines",
       {"abort",        "abs",        "atexit",        "at_quick_exit",  "atof",
        "atoi",         "atol",       "atoll",         "bsearch",        "calloc",
        "div",          "exit",       "free",          "getenv",         "labs",
        "ldiv",         "llabs",      "lldiv",         "malloc",         "mblen",
        "mbstowcs",     "mbtowc",     "qsort",         "quick_exit",     "rand",
        "realloc",      "srand",      "strtod",        "strtof",         "strtol",
        "strtold",      "strtoll",    "strtoul",       "strtoull",       "system",
        "wcstombs",     "wctomb",     "aligned_alloc", "free_sized",     "free_aligned_sized",
        "memalignment", "strfromd",   "strfromf",      "strfroml",       "div_t",
        "ldiv_t",       "lldiv_t",    "EXIT_FAILURE",  "EXIT_SUCCESS",   "MB_CUR_MAX",
        "RAND_MAX",     "random",     "srandom",       "initstate",      "setstate",
        "drand48",      "erand48",    "lrand48",       "nrand48",        "mrand48",
        "jrand48",      "srand48",    "seed48",        "lcong48",        "putenv",
        "setenv",       "unsetenv",   "clearenv",      "mkstemp",        "mkdtemp",
        "mktemp",       "realpath",   "alloca",        "posix_memalign", "valloc",
        "on_exit",      "ecvt",       "fcvt",          "gcvt",           "rpmatch",
        "getsubopt",    "getloadavg", "a64l",          "l64a",           "ptsname",
        "grantpt",      "unlockpt",   "posix_openpt",  "reallocarray",   "arc4random"}},
      {"a name <string.h> declares or defines",
       {"memcpy",  "memccpy",         "memmove",    "memset",      "memcmp",     "memchr",
        "strcpy",  "strncpy",         "strcat",     "strncat",     "strcmp",     "strncmp",
        "strcoll", "strxfrm",         "strchr",     "strrchr",     "strspn",     "strcspn",
        "strpbrk", "strstr",          "strtok",     "strerror",    "strlen",     "strdup",
        "strndup", "memset_explicit", "strnlen",    "strtok_r",    "strerror_r", "strsignal",
        "stpcpy",  "stpncpy",         "strcasecmp", "strncasecmp", "bzero",      "bcopy",
        "bcmp",    "index",           "rindex",     "ffs",         "strsep",     "mempcpy",
        "memmem",  "memrchr",         "strchrnul",  "strlcpy",     "strlcat",    "explicit_bzero"}},
      {"a name <stdio.h> declares or defines",
       {"FILE",
        "fpos_t",
        "BUFSIZ",
        "EOF",
        "FILENAME_MAX",
        "FOPEN_MAX",
        "L_tmpnam",
        "SEEK_CUR",
        "SEEK_END",
        "SEEK_SET",
        "TMP_MAX",
        "stderr",
        "stdin",
        "stdout",
        "remove",
        "rename",
        "tmpfile",
        "tmpnam",
        "fclose",
        "fflush",
        "fopen",
        "freopen",
        "setbuf",
        "setvbuf",
        "fprintf",
        "fscanf",
        "printf",
        "scanf",
        "snprintf",
        "sprintf",
        "sscanf",
        "vfprintf",
        "vfscanf",
        "vprintf",
        "vscanf",
        "vsnprintf",
        "vsprintf",
        "vsscanf",
        "fgetc",
        "fgets",
        "fputc",
        "fputs",
        "getc",
        "getchar",
        "gets",
        "putc",
        "putchar",
        "puts",
        "ungetc",
        "fread",
        "fwrite",
        "fgetpos",
        "fseek",
        "fsetpos",
        "ftell",
        "rewind",
        "clearerr",
        "feof",
        "ferror",
        "perror",
        "fdopen",
        "fileno",
        "popen",
        "pclose",
        "getline",
        "getdelim",
        "dprintf",
        "vdprintf",
        "fmemopen",
        "open_memstream",
        "ctermid",
        "flockfile",
        "funlockfile",
        "ftrylockfile",
        "getc_unlocked",
        "putc_unlocked",
        "getchar_unlocked",
        "putchar_unlocked",
        "fseeko",
        "ftello",
        "tempnam",
        "L_ctermid",
        "P_tmpdir",
        "renameat",
        "off_t",
        "ssize_t",
        "va_list",
        "asprintf",
        "vasprintf"}},
      {"a name <stdint.h> or <stddef.h> defines",
       {"intmax_t", "uintmax_t", "intptr_t", "uintptr_t", "wint_t", "INTMAX_C", "UINTMAX_C"}},
      {"a name other library headers define that firmware sources often include",
       {"assert", "errno", "NDEBUG"}},
  };
  return claimed;
}

// Whether text at *at starts with word; if so *at moves past it.
bool Eat(const std::string& text, std::size_t* at, const char* word) {
  // At the end of the text compare simply finds a mismatch; it would throw only if *at lay past
  // the end, and *at moves over matched characters alone. Because a failure leaves *at in place,
  // callers can try another word next, or ignore the result where a part is optional.
  const std::string w(word);
  if (text.compare(*at, w.size(), w) != 0) return false;
  *at += w.size();
  return true;
}

bool EatDigits(const std::string& text, std::size_t* at) {
  // Takes the whole run of digits and fails when there is none. The number itself isn't checked,
  // so int24_t also counts as a name of <stdint.h>'s form.
  const std::size_t from = *at;
  while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) ++*at;
  return *at > from;
}

bool EatLimit(const std::string& text, std::size_t* at) {
  return Eat(text, at, "_MAX") || Eat(text, at, "_MIN") || Eat(text, at, "_WIDTH");
}

// <stdint.h>'s families: int8_t, uint_least16_t, INT32_MAX, UINT64_C,
// INTPTR_WIDTH, SIZE_MAX, WCHAR_MIN, ...
bool IsStdintName(const std::string& name) {
  // uint_least16_t is matched as u, int, _least, 16 and _t with nothing left over. The test for
  // the end matters: int8_table begins with int8_t but is no such name. intptr_t and intmax_t have
  // no digits, so they fail here and stand in Claimed's lists instead.
  std::size_t at = 0;
  Eat(name, &at, "u");
  if (Eat(name, &at, "int")) {
    if (!Eat(name, &at, "_least")) Eat(name, &at, "_fast");
    return EatDigits(name, &at) && Eat(name, &at, "_t") && at == name.size();
  }
  // The lower-case try may have moved at over a leading u, so the upper-case one starts again from
  // 0.
  at = 0;
  Eat(name, &at, "U");
  if (Eat(name, &at, "INT")) {
    // These two take a limit and no digits, as in UINTPTR_MAX. INTMAX_C fails here and is listed
    // in Claimed. Plain INT_MAX matches neither word, then fails at EatDigits, and is left to
    // IsLimitName.
    if (Eat(name, &at, "MAX") || Eat(name, &at, "PTR"))
      return EatLimit(name, &at) && at == name.size();
    if (!Eat(name, &at, "_LEAST")) Eat(name, &at, "_FAST");
    if (!EatDigits(name, &at)) return false;
    return (EatLimit(name, &at) || Eat(name, &at, "_C")) && at == name.size();
  }
  for (const char* family : {"PTRDIFF", "SIZE", "SIG_ATOMIC", "WCHAR", "WINT"}) {
    at = 0;
    if (Eat(name, &at, family) && EatLimit(name, &at) && at == name.size()) return true;
  }
  return false;
}

// <limits.h>'s macros (the header includes it) and the C library's others of
// their form: upper case, ending in _MAX, _MIN, _WIDTH or _BIT (INT_MAX,
// PATH_MAX, CHAR_BIT, ...).
bool IsLimitName(const std::string& name) {
  // One lower-case letter is enough to pass: LOGO_MAX is refused, Logo_MAX is not.
  if (!std::none_of(name.begin(), name.end(),
                    [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
    return false;
  // The name has to be longer than the ending, which also keeps the subtraction from wrapping
  // below zero. A bare _MAX is therefore not matched, but WhyNotCName has already refused it for
  // its leading '_'.
  for (const std::string suffix : {"_MAX", "_MIN", "_WIDTH", "_BIT"})
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  return false;
}

// ASCII letters for U+00C0 to U+017F without their marks ('_' for the two
// signs among them, × and ÷).
constexpr char kLatinLetters[] =
    "AAAAAAACEEEEIIIIDNOOOOO_OUUUUYTs"
    "aaaaaaaceeeeiiiidnooooo_ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// The table is indexed by the code point less this value: é, U+00E9, is at 0xE9 - 0xC0 = 41, an e.
// Six rows of 32 letters cover the 192 code points exactly; a letter added or dropped would shift
// all that follow.
constexpr char32_t kLatinFirst = 0xC0;

// The next code point of UTF-8 text at *at, moving *at past it; a byte that
// starts no well-formed sequence is passed as U+FFFD.
char32_t NextCodePoint(const std::string& text, std::size_t* at) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(text[*at]);
  // Moving past the lead byte before any test makes every call advance, so CIdentifierFrom's loop
  // ends even on malformed text. The caller must see to it that *at is inside the text.
  ++*at;
  if (lead < 0x80) return lead;
  if (lead < 0xC0 || lead >= 0xF8) return kReplacement;
  const std::size_t more = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  // The mask keeps the lead byte's own bits of the code point: 0x1F, 0x0F or 0x07 when one, two or
  // three bytes follow. For é, the bytes C3 A9, it leaves 3, and the loop makes 3 << 6 | 0x29 =
  // 0xE9.
  char32_t code = lead & (0x3F >> more);
  for (std::size_t i = 0; i < more; ++i, ++*at) {
    // A byte that fails this test isn't passed over, so the next call starts at it: the bytes C3
    // 41 give U+FFFD and then A.
    if (*at >= text.size() || (static_cast<unsigned char>(text[*at]) & 0xC0) != 0x80)
      return kReplacement;
    code = code << 6 | (static_cast<unsigned char>(text[*at]) & 0x3F);
  }
  constexpr char32_t kShortest[] = {0x80, 0x800, 0x10000};  // below: an overlong form
  // The bytes C0 AF would decode to 0x2F, which fits in one byte; being below 0x80, it is
  // replaced.
  return code < kShortest[more - 1] ? kReplacement : code;
}

// FNV-1a, 32 bits: a short hash that tells two file names apart.
std::uint32_t NameHash(const std::string& text) {
  // Works on the raw bytes. The cast gives the same hash whether char is signed or not, and the
  // product wraps modulo 2^32. The hash becomes part of generated names, so another start value or
  // factor would rename the arrays made from the same files.
  std::uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

}  // namespace

std::string WhyNotCName(const std::string& name) {
  // The empty test has to come first, because name[0] is read after it, here and in the next
  // check.
  if (name.empty() || !std::all_of(name.begin(), name.end(), IsCWordChar) ||
      std::isdigit(static_cast<unsigned char>(name[0])))
    return "is no C identifier: a letter, then letters, digits and '_'";
  // A leading '_' is reserved at file scope, where the array stands, and C++ reserves '__'
  // anywhere in a name.
  if (name[0] == '_' || name.find("__") != std::string::npos)
    return "is reserved to the compiler and its library: it starts with '_' or holds '__'";
  if (IsStdintName(name)) return "is a name <stdint.h> declares or defines";
  if (IsLimitName(name)) return "is of the form of <limits.h>'s macros";
  // name is a std::string, so == compares text and not pointers. Case counts: index is taken,
  // Index is free.
  for (const ClaimedNames& group : Claimed())
    if (std::find_if(group.words.begin(), group.words.end(),
                     [&](const char* word) { return name == word; }) != group.words.end())
      return std::string("is ") + group.why;
  return "";
}

// Folds the characters, repairs the ends, then appends what keeps the name distinct and allowed.
// The stem "my logo-v2" becomes my_logo_v2, 8bit becomes table_8bit and index becomes index_table.
std::string CIdentifierFrom(const std::string& stem) {
  std::string name;
  // Different stems can fold to the same letters, é and e for instance, so a stem with bytes
  // beyond ASCII gets a hash of its original text at the end.
  const bool ascii = std::all_of(stem.begin(), stem.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  for (std::size_t at = 0; at < stem.size();) {
    const char32_t code = NextCodePoint(stem, &at);
    char c = '_';
    if (code < 0x80 && IsCWordChar(static_cast<char>(code)))
      c = static_cast<char>(code);
    else if (code >= kLatinFirst && code < kLatinFirst + sizeof kLatinLetters - 1)
      c = kLatinLetters[code - kLatinFirst];
    // Lets '_' in only after another character, never first and never twice in a row, since
    // WhyNotCName refuses both forms as reserved.
    if (c != '_' || (!name.empty() && name.back() != '_')) name += c;
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  // A stem of punctuation alone, or of letters outside the Latin table, has left nothing by now.
  // The trailing '_' had to go first, because the hash and the suffix below begin with one and
  // would form '__'.
  if (name.empty())
    name = "table";
  else if (std::isdigit(static_cast<unsigned char>(name[0])))
    name = "table_" + name;
  if (!ascii) {
    char hash[16];
    std::snprintf(hash, sizeof hash, "_%08x", static_cast<unsigned>(NameHash(stem)));
    name += hash;
  }
  // The name has an identifier's shape by now; what can still be refused is a word already taken,
  // such as main. The suffix settles that, as no pattern or listed word WhyNotCName tests ends in
  // _table.
  if (!IsCIdentifier(name)) name += "_table";
  return name;
}

}  // namespace kestrum::formats
