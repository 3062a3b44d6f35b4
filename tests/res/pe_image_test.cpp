// Kestrum.exe is a 32-bit (i686) PE executable for the GUI subsystem that
// imports only the system's own DLLs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>

#include "exe_path.h"
#include "tests/support/test_support.h"

namespace kestrum::test {
namespace {

// Decodes the executable's headers from its raw bytes, without the Windows loader. PeImage finds
// the PE header through the offset stored at 0x3C, and its field readers work relative to that
// position using Le, which puts the lowest byte first. Import data is addressed as it would lie in
// memory, so ImportedDlls passes those addresses through FileOffset before reading. Reads are
// bounds-checked with at(), so a truncated file throws instead of giving false values.
std::uint32_t Le(const Bytes& b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

// The PE layout the test reads (offsets from the COFF header's "PE\0\0").
constexpr std::size_t kPeOffsetField = 0x3C;
constexpr std::size_t kMachine = 4, kSectionCount = 6, kOptionalSize = 20, kFlags = 22;
// The optional header follows the 4-byte signature and the 20-byte COFF header.
constexpr std::size_t kOptional = 24;
// The import directory's offset holds for PE32 only; the 64-bit format places it elsewhere.
constexpr std::size_t kMagic = 0, kSubsystem = 68, kImportDirectory = 104;
constexpr std::size_t kSectionSize = 40;

class PeImage {
 public:
  explicit PeImage(Bytes bytes) : b_(std::move(bytes)) { pe_ = Le(b_, kPeOffsetField, 4); }
  bool HasSignature() const { return Le(b_, pe_, 4) == 0x00004550; }
  std::uint32_t Coff(std::size_t field, int size) const { return Le(b_, pe_ + field, size); }
  std::uint32_t Optional(std::size_t field, int size) const {
    return Le(b_, pe_ + kOptional + field, size);
  }
  // File offset of a relative virtual address.
  std::size_t FileOffset(std::uint32_t rva) const {
    // The section table starts where the optional header ends, and that header's size is itself a
    // COFF field.
    const std::size_t sections = pe_ + kOptional + Coff(kOptionalSize, 2);
    for (std::uint32_t i = 0; i < Coff(kSectionCount, 2); ++i) {
      const std::size_t s = sections + i * kSectionSize;
      const std::uint32_t va = Le(b_, s + 12, 4), raw = Le(b_, s + 16, 4), ptr = Le(b_, s + 20, 4);
      // With va 0x1000, raw 0x200 and ptr 0x400, rva 0x1010 gives 0x410. Addresses beyond the raw
      // size have no bytes in the file and match nothing.
      if (rva >= va && rva < va + raw) return ptr + (rva - va);
    }
    throw std::out_of_range("rva outside every section");
  }
  std::string CString(std::size_t at) const {
    std::string s;
    while (b_.at(at)) s += static_cast<char>(b_[at++]);
    return s;
  }
  std::set<std::string> ImportedDlls() const {
    std::set<std::string> dlls;
    const std::uint32_t rva = Optional(kImportDirectory, 4);
    // Descriptors of 20 bytes; the name's address at +12; an all-zero one ends the list.
    for (std::size_t d = FileOffset(rva);; d += 20) {
      const std::uint32_t name = Le(b_, d + 12, 4);
      if (name == 0) break;
      std::string dll = CString(FileOffset(name));
      // DLL names ignore case, so they are lowered to match the test's lower-case list.
      std::transform(dll.begin(), dll.end(), dll.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      dlls.insert(dll);
    }
    return dlls;
  }

 private:
  Bytes b_;
  std::size_t pe_;
};

TEST(PeImage, IsA32BitGuiExecutable) {
  PeImage pe(ReadFileBytes(KestrumExePath()));
  ASSERT_TRUE(pe.HasSignature());
  EXPECT_EQ(pe.Coff(kMachine, 2), 0x014Cu);    // i386
  EXPECT_TRUE(pe.Coff(kFlags, 2) & 0x0002);    // executable image
  EXPECT_TRUE(pe.Coff(kFlags, 2) & 0x0100);    // 32-bit machine
  EXPECT_EQ(pe.Optional(kMagic, 2), 0x010Bu);  // PE32
  EXPECT_EQ(pe.Optional(kSubsystem, 2), 2u);   // Windows GUI
}

TEST(PeImage, ImportsOnlySystemDlls) {
  const std::set<std::string> system = {"kernel32.dll", "user32.dll",   "gdi32.dll", "comdlg32.dll",
                                        "comctl32.dll", "advapi32.dll", "msvcrt.dll"};
  PeImage pe(ReadFileBytes(KestrumExePath()));
  const std::set<std::string> dlls = pe.ImportedDlls();
  // These two checks keep an empty import list from passing the loop below.
  EXPECT_TRUE(dlls.count("kernel32.dll"));
  EXPECT_TRUE(dlls.count("user32.dll"));
  for (const std::string& dll : dlls) EXPECT_TRUE(system.count(dll)) << dll;
}

}  // namespace
}  // namespace kestrum::test
