// Small ELF files built in code for the ELF reader's tests: loaded segments
// and named sections, 32- or 64-bit, either byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/table_format.h"

namespace kestrum::formats::test {

// The one address fills both p_vaddr and p_paddr, and the byte count fills both p_filesz and
// p_memsz, so a segment built here can neither load apart from where it runs nor have a
// zero-filled tail. Empty bytes still get a program header, with size 0.
struct ElfSegment {
  std::uint64_t paddr;
  Bytes bytes;
  std::uint32_t type = 1;  // PT_LOAD
};

// Sections store their own copy of the bytes, even where a segment covers the same address. With
// type 8 nothing is stored and only the count reaches the header: Bytes(16) claims 16 bytes and
// adds none.
struct ElfSection {
  std::string name;
  std::uint64_t addr;
  Bytes bytes;
  std::uint32_t type = 1;  // SHT_PROGBITS; 8 is SHT_NOBITS
};

// The header, the program headers, each segment's and section's bytes, the
// section names, then the section headers (a null one first).
inline Bytes MakeElf(bool wide, bool big, const std::vector<ElfSegment>& segments,
                     const std::vector<ElfSection>& sections) {
  Bytes file(wide ? 64 : 52, 0);
  // Writes the low size bytes of value in the chosen byte order, growing the file when needed: 2
  // in two bytes is 02 00, or 00 02 if big.
  auto put = [&](std::size_t at, std::size_t size, std::uint64_t value) {
    if (file.size() < at + size) file.resize(at + size, 0);
    for (std::size_t i = 0; i < size; ++i)
      file[at + (big ? size - 1 - i : i)] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  const std::size_t word = wide ? 8 : 4;
  const std::size_t phSize = wide ? 56 : 32;
  const std::size_t shSize = wide ? 64 : 40;
  file[0] = 0x7F;
  file[1] = 'E';
  file[2] = 'L';
  file[3] = 'F';
  file[4] = wide ? 2 : 1;
  file[5] = big ? 2 : 1;
  file[6] = 1;
  put(16, 2, 2);  // an executable
  // The program headers hold file offsets known only once the segment bytes are appended, so their
  // room is reserved here and filled in afterwards.
  const std::size_t phOff = file.size();
  file.resize(phOff + segments.size() * phSize, 0);
  std::vector<std::size_t> segmentAt;
  for (const ElfSegment& s : segments) {
    segmentAt.push_back(file.size());
    file.insert(file.end(), s.bytes.begin(), s.bytes.end());
  }
  std::vector<std::size_t> sectionAt;
  for (const ElfSection& s : sections) {
    sectionAt.push_back(file.size());
    if (s.type != 8) file.insert(file.end(), s.bytes.begin(), s.bytes.end());
  }
  // The leading NUL makes offset 0 the empty name, which the null section uses; a first section
  // .text is then named at 1 and the next at 7.
  std::string names(1, '\0');
  std::vector<std::size_t> nameAt;
  for (const ElfSection& s : sections) {
    nameAt.push_back(names.size());
    names += s.name + '\0';
  }
  const std::size_t namesNameAt = names.size();
  names += std::string(".shstrtab") + '\0';
  const std::size_t namesAt = file.size();
  file.insert(file.end(), names.begin(), names.end());
  const std::size_t shOff = file.size();
  const std::size_t shCount = sections.size() + 2;  // the null section and the names
  file.resize(shOff + shCount * shSize, 0);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::size_t base = phOff + i * phSize;
    put(base, 4, segments[i].type);
    // In 64-bit headers p_flags sits at offset 4, which moves p_offset to 8. Flags and alignment
    // stay zero in both classes.
    put(base + (wide ? 8 : 4), word, segmentAt[i]);                // p_offset
    put(base + (wide ? 16 : 8), word, segments[i].paddr);          // p_vaddr
    put(base + (wide ? 24 : 12), word, segments[i].paddr);         // p_paddr
    put(base + (wide ? 32 : 16), word, segments[i].bytes.size());  // p_filesz
    put(base + (wide ? 40 : 20), word, segments[i].bytes.size());  // p_memsz
  }
  auto section = [&](std::size_t index, std::size_t name, std::uint32_t type, std::uint64_t addr,
                     std::size_t offset, std::size_t size) {
    const std::size_t base = shOff + index * shSize;
    put(base, 4, name);
    put(base + 4, 4, type);
    put(base + (wide ? 16 : 12), word, addr);
    put(base + (wide ? 24 : 16), word, offset);
    put(base + (wide ? 32 : 20), word, size);
  };
  for (std::size_t i = 0; i < sections.size(); ++i)
    section(i + 1, nameAt[i], sections[i].type, sections[i].addr, sectionAt[i],
            sections[i].bytes.size());
  // The name table's header (type 3, SHT_STRTAB) must stay last, since e_shstrndx below is written
  // as shCount - 1.
  section(shCount - 1, namesNameAt, 3, 0, namesAt, names.size());
  put(wide ? 32 : 28, word, phOff);
  put(wide ? 40 : 32, word, shOff);
  put(wide ? 52 : 40, 2, wide ? 64 : 52);
  put(wide ? 54 : 42, 2, phSize);
  put(wide ? 56 : 44, 2, segments.size());
  put(wide ? 58 : 46, 2, shSize);
  put(wide ? 60 : 48, 2, shCount);
  put(wide ? 62 : 50, 2, shCount - 1);
  return file;
}

}  // namespace kestrum::formats::test
