// The outputs as other tools read them: the C header compiled by gcc as C and
// by g++ as C++ into a program that writes the array out, and the hex formats
// turned back into raw bytes by srec_cat. Each must give the bytes exactly.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/c_array.h"
#include "formats/detect.h"
#include "formats/intel_hex.h"
#include "formats/srec.h"
#include "sample_bytes.h"
#include "tool_folder.h"

namespace kestrum::formats {
namespace {

namespace fs = std::filesystem;

using OtherToolsTest = test::ToolFolderTest;

TEST_F(OtherToolsTest, CompilersWriteTheArrayBack) {
  // One translation unit that includes the header and writes the array out
  // by the enumeration constant of earlier versions.
  const std::string writer = test::ArrayWriter("", "table.h", "logo", "logo_size");
  for (std::size_t size : {std::size_t{4096}, std::size_t{245760}}) {
    const Bytes bytes = test::SampleBytes(size);
    Put("table.h",
        WriteCArray(bytes.data(), size,
                    {"logo", "Kestrum 1.0.0.1", "BMP Table", 0, kDefaultCAlignment, ""}));
    Put("writer.c", writer);
    Put("writer.cpp", writer);
    const std::string flags = " -Wall -Wextra -pedantic -Werror -o writer ";
    for (const std::string& build :
         {std::string(KESTRUM_GCC) + " -std=c99" + flags + "writer.c",
          std::string(KESTRUM_GXX) + " -std=c++17" + flags + "writer.cpp"})
      ExpectProgramWrites({build}, "./writer", bytes, build + " " + std::to_string(size));
  }
}

TEST_F(OtherToolsTest, SrecCatReadsTheHexFormatsBack) {
  struct Case {
    const char* name;
    std::uint32_t address;
  };
  // At 0; crossing a 64 KiB boundary; above 16 MiB (S3 records, an
  // extended linear address).
  const Case cases[] = {{"at 0", 0}, {"across 64 KiB", 0xFF00}, {"above 16 MiB", 0x01234560}};
  for (std::size_t size : {std::size_t{4096}, std::size_t{245760}})
    for (const Case& c : cases) {
      const Bytes bytes = test::SampleBytes(size);
      const std::string offset = " -offset -" + std::to_string(c.address);
      const std::string hex = Put("t.hex", WriteIntelHex(bytes.data(), size, c.address));
      const std::string srec = Put("t.srec", WriteSrec(bytes.data(), size, c.address, "Table"));
      for (const auto& [input, kind] : {std::pair{hex, "-Intel"}, std::pair{srec, "-Motorola"}}) {
        const std::string out = PathOf("back.bin");
        fs::remove(out);
        const auto [status, output] = Run(std::string(KESTRUM_SREC_CAT) + " '" + input + "' " +
                                          kind + offset + " -o '" + out + "' -Binary");
        ASSERT_EQ(status, 0) << c.name << " " << kind << "\n" << output;
        EXPECT_EQ(Read(out), bytes) << c.name << " " << kind << " " << size;
      }
    }
}

// Every file srec_cat and objcopy write from the raw bytes, in their own
// defaults (srec_cat: S-records without an end record, S1 and S2 mixed, Intel
// HEX records across 64 KiB) and with srec_cat's longest records (255 data
// bytes in Intel HEX, 250 in S-records), reads back
// as the same table at the same address.
TEST_F(OtherToolsTest, ReadsWhatSrecCatAndObjcopyWrite) {
  const std::uint32_t addresses[] = {0, 0xF800, 0x0800FFF8, 0x1000000};
  for (std::size_t size : {std::size_t{4096}, std::size_t{245760}}) {
    const Bytes bytes = test::SampleBytes(size);
    const std::string bin = Put("t.bin", std::string(bytes.begin(), bytes.end()));
    for (std::uint32_t address : addresses) {
      const std::string at = std::to_string(address);
      const std::string srecCat =
          std::string(KESTRUM_SREC_CAT) + " '" + bin + "' -Binary -offset " + at;
      const std::string objcopy =
          std::string(KESTRUM_OBJCOPY) + " -I binary --change-addresses " + at + " '" + bin + "' ";
      const std::string out = PathOf("image");
      const std::string writers[] = {
          srecCat + " -o '" + out + "'",
          // An S3 record holds 250 data bytes at most; srec_cat refuses 255.
          srecCat + " -o '" + out + "' -Output_Block_Size 250",
          srecCat + " -o '" + out + "' -Intel",
          srecCat + " -o '" + out + "' -Intel -Output_Block_Size 255",
          objcopy + "-O srec '" + out + "'",
          objcopy + "-O ihex '" + out + "'",
      };
      for (const std::string& writer : writers) {
        fs::remove(out);
        const auto [status, output] = Run(writer);
        ASSERT_EQ(status, 0) << writer << "\n" << output;
        const Bytes file = Read(out);
        Decoded decoded;
        DecodeError error;
        TableFormat format{};
        ASSERT_EQ(DecodeTableFile(file, {std::nullopt, "", {4096, 245760}, std::nullopt}, &decoded,
                                  &error, &format),
                  DecodeOutcome::kDecoded)
            << writer << ": line " << error.line << ": " << error.what;
        EXPECT_EQ(decoded.address, address) << writer;
        EXPECT_EQ(decoded.bytes, bytes) << writer;
      }
    }
  }
}

}  // namespace
}  // namespace kestrum::formats
