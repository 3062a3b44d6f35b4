// The ELF reader; see the header. Field offsets are named once, for the
// 32-bit and the 64-bit layout side by side.
#include "formats/elf.h"

#include <algorithm>

#include "formats/memory_image.h"
#include "formats/record_text.h"

namespace kestrum::formats {

namespace {

constexpr std::uint8_t kMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr std::size_t kClassByte = 4;             // 1: 32-bit, 2: 64-bit
constexpr std::size_t kDataByte = 5;              // 1: little-endian, 2: big-endian
constexpr std::uint32_t kLoadSegment = 1;         // PT_LOAD
constexpr std::uint32_t kNoBitsSection = 8;       // SHT_NOBITS: no bytes in the file
constexpr std::uint32_t kExtendedIndex = 0xFFFF;  // SHN_XINDEX

// Where a field lies in each layout, and how wide it is.
struct Field {
  // Offsets count from the start of the structure, not of the file; sizes are in bytes.
  std::size_t at32, size32, at64, size64;
};
// The file header.
constexpr Field kPhOff{28, 4, 32, 8};
constexpr Field kShOff{32, 4, 40, 8};
constexpr Field kPhEntSize{42, 2, 54, 2};
constexpr Field kPhNum{44, 2, 56, 2};
constexpr Field kShEntSize{46, 2, 58, 2};
constexpr Field kShNum{48, 2, 60, 2};
constexpr Field kShStrNdx{50, 2, 62, 2};
constexpr std::size_t kHeaderSize32 = 52, kHeaderSize64 = 64;
// A program header.
constexpr Field kPType{0, 4, 0, 4};
// From here the two layouts differ by more than width: the 64-bit one has the segment's flags at
// 4, so the file offset starts at 8.
constexpr Field kPOffset{4, 4, 8, 8};
constexpr Field kPPaddr{12, 4, 24, 8};
constexpr Field kPFileSz{16, 4, 32, 8};
constexpr std::size_t kPhSize32 = 32, kPhSize64 = 56;
// A section header.
constexpr Field kShName{0, 4, 0, 4};
constexpr Field kShType{4, 4, 4, 4};
constexpr Field kShAddr{12, 4, 16, 8};
constexpr Field kShOffset{16, 4, 24, 8};
constexpr Field kShSize{20, 4, 32, 8};
// Lengths of a whole section header, unlike kShSize above, which is the field holding a section's
// size.
constexpr std::size_t kShSize32 = 40, kShSize64 = 64;

// Keeps a reference to the file's bytes, so they must outlive the view.
class ElfView {
 public:
  ElfView(const Bytes& file, bool wide, bool big) : file_(file), wide_(wide), big_(big) {}

  // The field of the structure at base; false when it lies outside the file.
  bool Read(std::uint64_t base, const Field& field, std::uint64_t* value) const {
    const std::size_t size = wide_ ? field.size64 : field.size32;
    const std::uint64_t at = base + (wide_ ? field.at64 : field.at32);
    // base is checked by itself first: once it is within the file, adding a small field offset and
    // size cannot wrap round 64 bits.
    if (base > file_.size() || at + size > file_.size()) return false;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) {
      // Takes the most significant byte first in either order. The little-endian bytes 34 12 are
      // read from the end, 0x12 then 0x34, giving 0x1234.
      const std::uint8_t b = file_[static_cast<std::size_t>(at + (big_ ? i : size - 1 - i))];
      v = v << 8 | b;
    }
    *value = v;
    return true;
  }

  // Whether size bytes from offset lie inside the file.
  bool Holds(std::uint64_t offset, std::uint64_t size) const {
    // Subtracts instead of adding, as offset + size from a 64-bit header could wrap and seem to
    // fit.
    return offset <= file_.size() && size <= file_.size() - offset;
  }

  bool wide() const { return wide_; }
  // Checks nothing: call Holds for the range first.
  const std::uint8_t* At(std::uint64_t offset) const { return file_.data() + offset; }

 private:
  const Bytes& file_;
  bool wide_;
  bool big_;
};

// A table of count entries of entrySize bytes from offset, which must lie
// in the file and have entries at least minimum long.
bool TableFits(const ElfView& elf, std::uint64_t offset, std::uint64_t count,
               std::uint64_t entrySize, std::size_t minimum) {
  // count and entrySize both come from 16-bit fields, so their product cannot overflow. The
  // minimum ensures that each field of an entry lies inside it, which is why the loops over
  // entries ignore Read's result.
  return entrySize >= minimum && elf.Holds(offset, count * entrySize);
}

bool Fail(const std::string& what, DecodeError* error) {
  return Refuse(0, what, error);
}

bool ReadSegments(const ElfView& elf, Decoded* decoded, DecodeError* error) {
  std::uint64_t offset = 0, count = 0, entrySize = 0;
  if (!elf.Read(0, kPhOff, &offset) || !elf.Read(0, kPhNum, &count) ||
      !elf.Read(0, kPhEntSize, &entrySize))
    return Fail("the ELF header is cut short", error);
  if (count == 0) return Fail("the ELF file has no program headers: give a section to --at", error);
  if (!TableFits(elf, offset, count, entrySize, elf.wide() ? kPhSize64 : kPhSize32))
    return Fail("the ELF program header table lies outside the file", error);
  MemoryImage image;
  std::string what;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t base = offset + i * entrySize;
    std::uint64_t type = 0, from = 0, address = 0, size = 0;
    elf.Read(base, kPType, &type);
    elf.Read(base, kPOffset, &from);
    elf.Read(base, kPPaddr, &address);
    elf.Read(base, kPFileSz, &size);
    // A segment with no file bytes, such as zeroed memory, places nothing and is skipped before
    // its offset is checked.
    if (type != kLoadSegment || size == 0) continue;
    const std::string which = "segment " + std::to_string(i);
    if (!elf.Holds(from, size)) return Fail("ELF " + which + " lies outside the file", error);
    if (RunsPastFourGiB(address, size))
      return Fail("ELF " + which + " at " + HexAddress(address) + " passes 4 GiB", error);
    // Add copies the bytes. Overlapping segments are accepted where their bytes agree and refused
    // where they differ.
    if (!image.Add(address, elf.At(from), static_cast<std::size_t>(size), 0, &what))
      return Fail("ELF " + which + ": " + what, error);
  }
  if (image.empty()) return Fail("the ELF file has no loaded segment with bytes", error);
  // Passed as whole, since an ELF file has no end record whose absence could mean a cut; TakeTable
  // then skips that check.
  if (!FinishImage(image, TableFormat::kBinary, true, 0, decoded, error)) return false;
  decoded->within = "ELF segments";
  return true;
}

bool ReadSection(const ElfView& elf, const std::string& name, Decoded* decoded,
                 DecodeError* error) {
  std::uint64_t offset = 0, count = 0, entrySize = 0, names = 0;
  if (!elf.Read(0, kShOff, &offset) || !elf.Read(0, kShNum, &count) ||
      !elf.Read(0, kShEntSize, &entrySize) || !elf.Read(0, kShStrNdx, &names))
    return Fail("the ELF header is cut short", error);
  // The extended index means the real one is stored elsewhere, which is not followed here.
  if (count == 0 || names == kExtendedIndex || names >= count)
    return Fail("the ELF file has no section names", error);
  const std::size_t minimum = elf.wide() ? kShSize64 : kShSize32;
  if (!TableFits(elf, offset, count, entrySize, minimum))
    return Fail("the ELF section header table lies outside the file", error);
  std::uint64_t namesAt = 0, namesSize = 0;
  elf.Read(offset + names * entrySize, kShOffset, &namesAt);
  elf.Read(offset + names * entrySize, kShSize, &namesSize);
  if (!elf.Holds(namesAt, namesSize))
    return Fail("the ELF section names lie outside the file", error);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t base = offset + i * entrySize;
    std::uint64_t at = 0;
    // Example: with 20 bytes of names and at 15, a 4-character name passes since 4 < 5, and its
    // zero is the last byte, 19. Testing that zero keeps ".cal" from matching ".cal2".
    elf.Read(base, kShName, &at);
    // The name must end with its zero inside the names section.
    if (at >= namesSize || name.size() >= namesSize - at ||
        name.compare(0, name.size(), reinterpret_cast<const char*>(elf.At(namesAt + at)),
                     name.size()) != 0 ||
        *elf.At(namesAt + at + name.size()) != 0)
      continue;
    std::uint64_t type = 0, address = 0, from = 0, size = 0;
    elf.Read(base, kShType, &type);
    elf.Read(base, kShAddr, &address);
    elf.Read(base, kShOffset, &from);
    elf.Read(base, kShSize, &size);
    // The first section with the name decides: if it has no bytes, the search does not go on to
    // another of that name.
    if (type == kNoBitsSection || size == 0)
      return Fail("ELF section " + name + " holds no bytes in the file", error);
    if (!elf.Holds(from, size))
      return Fail("ELF section " + name + " lies outside the file", error);
    if (RunsPastFourGiB(address, size))
      return Fail("ELF section " + name + " at " + HexAddress(address) + " passes 4 GiB", error);
    // One section makes one region, at the section's own address field; for data copied to RAM at
    // startup this can differ from the load address ReadSegments uses.
    MemoryImage image;
    std::string what;
    if (!image.Add(address, elf.At(from), static_cast<std::size_t>(size), 0, &what))
      return Fail("ELF section " + name + ": " + what, error);
    if (!FinishImage(image, TableFormat::kBinary, true, 0, decoded, error)) return false;
    decoded->within = "ELF section " + name;
    return true;
  }
  return Fail("the ELF file has no section " + name, error);
}

}  // namespace

bool IsElf(const Bytes& bytes) {
  // The length test comes first, so std::equal never reads past a shorter file.
  return bytes.size() >= sizeof kMagic && std::equal(kMagic, kMagic + sizeof kMagic, bytes.begin());
}

bool ReadElf(const Bytes& file, const std::string& section, Decoded* decoded, DecodeError* error) {
  if (!IsElf(file) || file.size() < kHeaderSize32)
    return Fail("the ELF header is cut short", error);
  const std::uint8_t elfClass = file[kClassByte];
  const std::uint8_t data = file[kDataByte];
  if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2))
    return Fail("the ELF header names no known class or byte order", error);
  // With this and the 52-byte test above, the header fields read later all lie within the file:
  // the last ends at byte 52 or 64.
  if (elfClass == 2 && file.size() < kHeaderSize64)
    return Fail("the ELF header is cut short", error);
  const ElfView elf(file, elfClass == 2, data == 2);
  // Neither path sets an array name, so one left from an earlier read is dropped here.
  decoded->name.clear();
  return section.empty() ? ReadSegments(elf, decoded, error)
                         : ReadSection(elf, section, decoded, error);
}

}  // namespace kestrum::formats
