// The C header as the compilers of a firmware build take it: a C++ program
// of two translation units, the strictest warning sets of clang and GCC in
// each language version, the alignment and section on a Cortex-M0, the
// attribute hook on an AVR (PROGMEM and __flash), and the default names that
// would otherwise clash with the C library, compiled together.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "formats/c_array.h"
#include "formats/detect.h"
#include "sample_bytes.h"
#include "tool_folder.h"

namespace kestrum::formats {
namespace {

namespace fs = std::filesystem;

class CArrayToolchainsTest : public test::ToolFolderTest {
 protected:
  std::string Header(const std::string& file, const Bytes& bytes, const std::string& name,
                     std::uint32_t alignment = kDefaultCAlignment,
                     const std::string& section = "") {
    return Put(file, WriteCArray(bytes.data(), bytes.size(),
                                 {name, "Kestrum test", "Table 1", 0, alignment, section}));
  }

  // The line of objdump -t's table that lists symbol: "ADDR FLAGS SECTION SIZE NAME".
  struct Symbol {
    unsigned long address = 0;
    std::string section;
    bool found = false;
  };
  Symbol SymbolOf(const std::string& objdump, const std::string& file,
                  const std::string& symbol) const {
    const auto [status, text] = Run(objdump + " -t '" + file + "'");
    EXPECT_EQ(status, 0) << text;
    std::istringstream lines(text);
    Symbol found;
    for (std::string line; std::getline(lines, line);) {
      if (line.size() < symbol.size() + 1 ||
          line.compare(line.size() - symbol.size() - 1, std::string::npos, " " + symbol) != 0)
        continue;
      std::istringstream fields(line.substr(0, 8) + " " + line.substr(17));
      fields >> std::hex >> found.address >> found.section;
      found.found = true;
    }
    return found;
  }
};

// One file defines the array by including the header; the other declares it
// alone and writes its bytes out: they must be the bytes given.
const char kDefiner[] = "#include \"table1.h\"\n";

TEST_F(CArrayToolchainsTest, TwoTranslationUnitsShareTheArray) {
  const Bytes bytes = test::SampleBytes(4096);
  Header("table1.h", bytes, "table1");
  const std::string flags = " -Wall -Wextra -pedantic -Werror ";
  struct Build {
    const char* what;
    std::string definer;  // compiles the file that defines the array
    std::string user;     // compiles the file that only declares it, and links
  };
  const Build builds[] = {
      {"g++", std::string(KESTRUM_GXX) + " -std=c++17" + flags + "-c definer.cpp",
       std::string(KESTRUM_GXX) + " -std=c++17" + flags + "user.cpp definer.o -o user"},
      {"clang++", std::string(KESTRUM_CLANGXX) + " -std=c++11" + flags + "-c definer.cpp",
       std::string(KESTRUM_CLANGXX) + " -std=c++11" + flags + "user.cpp definer.o -o user"},
      {"defined in C, used in C++", std::string(KESTRUM_GCC) + " -std=c99" + flags + "-c definer.c",
       std::string(KESTRUM_GXX) + " -std=c++17" + flags + "user.cpp definer.o -o user"},
  };
  const std::string user =
      test::ArrayWriter("#define TABLE1_DECLARATION_ONLY\n", "table1.h", "table1", "TABLE1_SIZE");
  for (const Build& b : builds) {
    for (const char* file : {"definer.cpp", "definer.c"}) Put(file, kDefiner);
    Put("user.cpp", user);
    fs::remove(dir_ / "definer.o");
    ExpectProgramWrites({b.definer, b.user}, "./user", bytes, b.what);
  }
}

// The warnings clang -Weverything leaves out here: C++98 compatibility (the
// header uses alignas from C++11 on) and padding (no struct is padded; a
// caller's own may be).
const char kClangQuiet[] = " -Wno-c++98-compat -Wno-c++98-compat-pedantic -Wno-padded";

TEST_F(CArrayToolchainsTest, CompilesUnderEveryWarning) {
  const Bytes bytes = test::SampleBytes(245760);
  for (const std::string& section : {std::string(), std::string(".kestrum")}) {
    Header("logo.h", bytes, "logo", kDefaultCAlignment, section);
    const std::string use =
        "#include \"logo.h\"\nint first(void);\nint first(void) { return logo[0]; }\n";
    Put("use.c", use);
    Put("use.cpp", use);
    const std::string clang = std::string(KESTRUM_CLANG) + " -Weverything -Werror" + kClangQuiet;
    const std::string clangxx =
        std::string(KESTRUM_CLANGXX) + " -Weverything -Werror" + kClangQuiet;
    const std::string gcc = std::string(KESTRUM_GCC) + " -Wall -Wextra -pedantic -Werror";
    const std::string gxx = std::string(KESTRUM_GXX) + " -Wall -Wextra -pedantic -Werror";
    for (const std::string& compile : {
             clang + " -std=c89 -c use.c",
             clang + " -std=c11 -c use.c",
             clang + " -std=c2x -c use.c",
             clangxx + " -std=c++98 -c use.cpp",
             clangxx + " -std=c++11 -c use.cpp",
             clangxx + " -std=c++20 -c use.cpp",
             gcc + " -std=c89 -c use.c",
             gcc + " -std=c99 -c use.c",
             gcc + " -std=c17 -c use.c",
             gxx + " -std=c++98 -c use.cpp",
             gxx + " -std=c++11 -c use.cpp",
             gxx + " -std=c++20 -c use.cpp",
         }) {
      const auto [status, output] = Run(compile);
      EXPECT_EQ(status, 0) << compile << " (section '" << section << "')\n" << output;
    }
  }
}

// On a Cortex-M0 a 16- or 32-bit read from an odd address faults: linked
// after a 1-byte constant, the array must still start 4-aligned (and at
// --align's value when given), and sit in --section's section.
TEST_F(CArrayToolchainsTest, PlacesTheArrayOnACortexM0) {
  const Bytes bytes = test::SampleBytes(4096);
  const std::string arm = std::string(KESTRUM_ARM_GCC) + " -mcpu=cortex-m0 -mthumb -Os ";
  Put("one.c", "#include <stdint.h>\nconst uint8_t one_byte = 1;\n");
  Put("table.c", "#include \"table1.h\"\n");
  struct Case {
    std::uint32_t alignment;
    const char* section;
  };
  for (const Case& c : {Case{kDefaultCAlignment, ""}, Case{kDefaultCAlignment, ".kestrum"},
                        Case{256, ""}, Case{2, ".kestrum"}}) {
    Header("table1.h", bytes, "table1", c.alignment, c.section);
    const std::string what =
        "align " + std::to_string(c.alignment) + " section '" + c.section + "'";
    for (const std::string& step :
         {arm + "-c one.c -o one.o", arm + "-c table.c -o table.o",
          arm + "-nostdlib -Wl,-e,0 -Wl,-Ttext,0x08000000 one.o table.o -o fw.elf"}) {
      const auto [status, output] = Run(step);
      ASSERT_EQ(status, 0) << step << "\n" << output;
    }
    const Symbol one = SymbolOf(KESTRUM_ARM_OBJDUMP, "fw.elf", "one_byte");
    const Symbol table = SymbolOf(KESTRUM_ARM_OBJDUMP, "fw.elf", "table1");
    ASSERT_TRUE(one.found && table.found) << what;
    EXPECT_EQ(table.address % c.alignment, 0u) << what << ": 0x" << std::hex << table.address;
    EXPECT_EQ(table.section, *c.section ? c.section : ".rodata") << what;
    if (!*c.section) {
      // Both in .rodata, the table after the byte: only its alignment moved it on.
      EXPECT_EQ(one.section, ".rodata");
      EXPECT_EQ(table.address, (one.address + c.alignment) & ~(c.alignment - 1ul)) << what;
    }
    // The linked image gives the table back: at its address from the ELF
    // file and from objcopy's Intel HEX of it, and by its section's name.
    ASSERT_EQ(Run(std::string(KESTRUM_ARM_OBJCOPY) + " -O ihex fw.elf fw.hex").first, 0) << what;
    std::vector<TableRequest> requests = {
        {static_cast<std::uint32_t>(table.address), "", {4096, 245760}, std::nullopt}};
    if (*c.section) requests.push_back({std::nullopt, c.section, {4096, 245760}, std::nullopt});
    for (const char* image : {"fw.elf", "fw.hex"})
      for (const TableRequest& request : requests) {
        if (!request.section.empty() && std::string(image) == "fw.hex") continue;
        Decoded decoded;
        DecodeError error;
        TableFormat format{};
        ASSERT_EQ(
            DecodeTableFile(Read((dir_ / image).string()), request, &decoded, &error, &format),
            DecodeOutcome::kDecoded)
            << what << " " << image << ": " << error.what;
        EXPECT_EQ(decoded.bytes, bytes) << what << " " << image;
        EXPECT_EQ(decoded.address, table.address) << what << " " << image;
      }
  }
}

// avr-gcc keeps a plain const array in RAM (.rodata is copied there); the
// hook set to PROGMEM or __flash before the include moves it to flash. Its
// int has 16 bits: a BMP Table's size must still be right in #if and in
// array bounds, and nothing may overflow.
TEST_F(CArrayToolchainsTest, TheAttributeHookPutsTheArrayInAvrFlash) {
  const Bytes bytes = test::SampleBytes(4096);
  Header("table1.h", bytes, "table1");
  struct Case {
    const char* what;
    std::string source;
    const char* standard;
    const char* section;
  };
  const Case cases[] = {
      {"no hook", "#include \"table1.h\"\n", "c11", ".rodata"},
      {"PROGMEM",
       "#include <avr/pgmspace.h>\n#define TABLE1_ATTRIBUTE PROGMEM\n#include \"table1.h\"\n"
       "uint8_t read(uint16_t i);\nuint8_t read(uint16_t i) { return pgm_read_byte(&table1[i]); "
       "}\n",
       "c11", ".progmem.data"},
      {"__flash",
       "#define TABLE1_ATTRIBUTE __flash\n#include \"table1.h\"\n"
       "uint8_t read(uint16_t i);\nuint8_t read(uint16_t i) { return table1[i]; }\n",
       "gnu11", ".progmem.data"},
  };
  for (const Case& c : cases) {
    Put("avr.c", c.source);
    const std::string compile = std::string(KESTRUM_AVR_GCC) +
                                " -mmcu=atmega328p -Os -std=" + c.standard +
                                " -Wall -Wextra -Werror -c avr.c -o avr.o";
    const auto [status, output] = Run(compile);
    ASSERT_EQ(status, 0) << c.what << "\n" << output;
    const Symbol table = SymbolOf(KESTRUM_AVR_OBJDUMP, "avr.o", "table1");
    ASSERT_TRUE(table.found) << c.what;
    EXPECT_EQ(table.section, c.section) << c.what;
  }
  // A Table's size in #if, in an array bound and in the enumeration
  // constant of earlier versions.
  Header("table1.h", bytes, "table1");
  Put("sizes.c",
      "#include \"table1.h\"\n#if TABLE1_SIZE != 4096\n#error TABLE1_SIZE\n#endif\n"
      "typedef char size_kept[TABLE1_SIZE == 4096u && sizeof table1 == table1_size ? 1 : -1];\n"
      "extern size_kept checked;\n");
  // No array of a BMP Table's size fits an AVR's 16-bit size_t, but a build
  // for it may still test the size: the preprocessor must see it whole, and
  // no enumeration constant may be made that its int cannot hold.
  Header("logo.h", test::SampleBytes(245760), "logo");
  Put("big.c",
      "#include \"logo.h\"\n#if LOGO_SIZE != 245760 || LOGO_SIZE <= 65535\n#error LOGO_SIZE\n"
      "#endif\n");
  for (const char* standard : {"c89", "c99", "c11"}) {
    const std::string avr = std::string(KESTRUM_AVR_GCC) +
                            " -mmcu=atmega328p -Os -std=" + standard +
                            " -Wall -Wextra -pedantic -Werror ";
    const auto [status, output] = Run(avr + "-c sizes.c");
    EXPECT_EQ(status, 0) << standard << "\n" << output;
    const auto [bigStatus, preprocessed] = Run(avr + "-E big.c");
    EXPECT_EQ(bigStatus, 0) << standard << "\n" << preprocessed;
    EXPECT_EQ(preprocessed.find("logo_size"), std::string::npos) << standard;
    EXPECT_NE(preprocessed.find("logo[245760]"), std::string::npos) << standard;
  }
}

// File names that are natural for tables but name something of the C
// library, a keyword or main, and two that are not ASCII: their default
// names compile together, as C and as C++, beside the library headers.
TEST_F(CArrayToolchainsTest, DefaultNamesCompileTogether) {
  const char* const stems[] = {"sin",      "cos",    "main",     "UINT8_MAX",
                               "SIZE_MAX", "typeof", "\xC3\xA9", "\xE5\x9B\xBE\xE8\xA1\xA8"};
  std::string source =
      "#include <math.h>\n#include <stddef.h>\n#include <stdint.h>\n#include <stdio.h>\n"
      "#include <stdlib.h>\n#include <string.h>\n";
  std::string sum = "0";
  for (const char* stem : stems) {
    const std::string name = CIdentifierFrom(stem);
    Header(std::string(stem) + ".h", test::SampleBytes(16), name);
    source += "#include \"" + std::string(stem) + ".h\"\n";
    sum += " + " + name + "[1]";
  }
  source += "int main(void) { return (" + sum + ") == " + std::to_string(8 * 7) + " ? 0 : 1; }\n";
  Put("names.c", source);
  Put("names.cpp", source);
  const std::string flags = " -Wall -Wextra -pedantic -Werror ";
  for (const std::string& build :
       {std::string(KESTRUM_GCC) + " -std=c99" + flags + "names.c -o names -lm",
        std::string(KESTRUM_GXX) + " -std=c++17" + flags + "names.cpp -o names",
        std::string(KESTRUM_CLANG) + " -std=c2x -Weverything -Werror" + kClangQuiet +
            " -Wno-declaration-after-statement names.c -o names -lm"}) {
    const auto [status, output] = Run(build);
    ASSERT_EQ(status, 0) << build << "\n" << output;
    EXPECT_EQ(Run("./names").first, 0) << build;
  }
}

}  // namespace
}  // namespace kestrum::formats
