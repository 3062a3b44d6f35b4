// The kinds of table a table file holds, one record each: its name, the
// command and keys it is known by, the file's size, the samples that info
// and compare explain, the help texts it takes, and how it is made. The
// table commands, info and compare are made from these records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "generation/table_layout.h"

namespace kestrum {

// A run of equal-sized samples from a byte of the file on.
struct SampleRun {
  std::size_t start;  // the first sample's first byte
  std::size_t count;
  std::size_t size;  // bytes a sample
  // The sample's value as a person reads it (signed or not, by the kind).
  long (*value)(const std::uint8_t* sample);
  std::size_t End() const { return start + count * size; }
};

// A help block: a text of up to its size, ended by a zero byte when shorter.
struct HelpBlockRegion {
  int number;  // 0, 1: --help0, --help1
  std::size_t start;
  std::size_t size;
};

struct TableKind {
  const char* name;      // "Table 0", as texts and the C header's comment name it
  const char* id;        // "table0": the command's name, the brief table's key prefix
  const char* contents;  // "947 sine samples", for the command's summary
  std::size_t fileSize;  // the table file it is written into
  SampleRun samples;
  bool takesHelpTexts;  // it writes the file's help blocks from --help0, --help1
  // Writes its samples (and, when it takes them, the help texts) into image,
  // leaving every other byte as it was.
  void (*make)(TableImage& image, const std::string& help0, const std::string& help1);
};

// Every kind, in the order the help lists their commands.
const std::vector<TableKind>& TableKinds();

// The help blocks of a 4096-byte table file, in order.
const std::vector<HelpBlockRegion>& HelpBlocks();

}  // namespace kestrum
