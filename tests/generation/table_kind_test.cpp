// The table kinds' records: each kind writes its samples where its record
// says and nothing else (its help blocks only when it takes help texts),
// reads its samples as they were stored, and is known by a name of its own.
#include "generation/table_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "generation/tables.h"

namespace kestrum {
namespace {

TableImage FreshImage() {
  TableImage image;
  image.fill(kFreshImageByte);
  return image;
}

TEST(TableKind, EachKindWritesItsOwnRegionsOnly) {
  for (const TableKind& kind : TableKinds()) {
    ASSERT_LE(kind.samples.End(), kind.fileSize) << kind.name;
    TableImage image = FreshImage();
    kind.make(image, "help zero", "help one");
    for (std::size_t i = 0; i < image.size(); ++i) {
      bool mayWrite = i >= kind.samples.start && i < kind.samples.End();
      if (kind.takesHelpTexts)
        for (const HelpBlockRegion& block : HelpBlocks())
          mayWrite = mayWrite || (i >= block.start && i < block.start + block.size);
      if (!mayWrite) {
        ASSERT_EQ(image[i], kFreshImageByte) << kind.name << " wrote byte " << i;
      }
    }
    // Every sample of its run was written (no sample is 0xFF throughout).
    std::size_t written = 0;
    for (std::size_t i = kind.samples.start; i < kind.samples.End(); ++i)
      written += image[i] != kFreshImageByte;
    EXPECT_GT(written, kind.samples.count) << kind.name;
    // The help texts land in the blocks only for a kind that takes them.
    const std::string at0(reinterpret_cast<const char*>(&image[HelpBlocks()[0].start]), 9);
    EXPECT_EQ(at0 == "help zero", kind.takesHelpTexts) << kind.name;
  }
}

TEST(TableKind, SamplesReadAsTheGeneratorsStoreThem) {
  const struct {
    const char* id;
    std::size_t k;
    long value;
  } cases[] = {
      {"table0", 0, 0},     {"table0", 236, 4999}, {"table0", 474, -16},
      {"table0", 946, -33}, {"table1", 0, 16383},  {"table1", 32, 0},
  };
  for (const auto& c : cases) {
    const TableKind* kind = nullptr;
    for (const TableKind& k : TableKinds())
      if (std::string(k.id) == c.id) kind = &k;
    ASSERT_NE(kind, nullptr) << c.id;
    TableImage image = FreshImage();
    kind->make(image, "", "");
    EXPECT_EQ(kind->samples.value(&image[kind->samples.start + c.k * kind->samples.size]), c.value)
        << c.id << " sample " << c.k;
  }
}

TEST(TableKind, NamesAndIdsAreUniqueAndBlocksInsideTheFile) {
  std::set<std::string> names, ids;
  for (const TableKind& kind : TableKinds()) {
    EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
    EXPECT_TRUE(ids.insert(kind.id).second) << kind.id;
  }
  std::size_t end = 0;
  for (const HelpBlockRegion& block : HelpBlocks()) {
    EXPECT_GE(block.start, end) << "help block " << block.number << " overlaps the one before";
    end = block.start + block.size;
  }
  EXPECT_LE(end, kTableImageSize);
}

}  // namespace
}  // namespace kestrum
