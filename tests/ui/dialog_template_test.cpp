// The head of a dialog template, read field by field from small templates
// built here, and the program's own templates as the loader gives them.
#include "ui/dialog_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "res/resource.h"

namespace kestrum {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds dialog templates byte by byte, so that the reader meets known values at known offsets.
// Put16 and Put32 lay down little-endian fields, Plain and Extended string them together into the
// two kinds of head, and the tests pass the bytes, whole or cut short, to ReadDialogTemplateHead.
// The last test takes templates from the module's resources instead.
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low word first: 0x80C800C0 is stored as C0 00 C8 80.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, static_cast<std::uint16_t>(v));
  Put16(b, static_cast<std::uint16_t>(v >> 16));
}

// DLGTEMPLATE: style, exStyle, cdit, x, y, cx, cy.
Bytes Plain(std::uint32_t style, std::int16_t x, std::int16_t y) {
  Bytes b;
  Put32(b, style);
  Put32(b, 0x00000200);  // exStyle, not to be taken for the style
  Put16(b, 3);           // cdit
  // The cast keeps the bits of a negative position: -3 is stored as 0xFFFD, and the reader has to
  // give -3 back.
  Put16(b, static_cast<std::uint16_t>(x));
  Put16(b, static_cast<std::uint16_t>(y));
  Put16(b, 100);
  Put16(b, 50);
  return b;
}

// DLGTEMPLATEEX: dlgVer 1, signature 0xFFFF, helpID, exStyle, style, cDlgItems, x, y, cx, cy.
Bytes Extended(std::uint32_t style, std::int16_t x, std::int16_t y) {
  Bytes b;
  Put16(b, 1);
  // This second word marks the extended layout, in which the style comes after exStyle instead of
  // first.
  Put16(b, 0xFFFF);
  Put32(b, 0x1234);      // helpID
  Put32(b, 0x00040000);  // exStyle
  Put32(b, style);
  Put16(b, 10);  // cDlgItems
  Put16(b, static_cast<std::uint16_t>(x));
  Put16(b, static_cast<std::uint16_t>(y));
  Put16(b, 309);
  Put16(b, 211);
  return b;
}

TEST(DialogTemplateHead, ReadsStylePositionAndWhetherTheFrameworkCentres) {
  // The framework centres a dialog placed at 0,0 without DS_CENTER; a coordinate other than 0, or
  // that style, turns it off.
  const struct {
    const char* name;
    Bytes bytes;
    DWORD style;
    short x, y;
    bool centred;
  } cases[] = {
      {"plain at 0,0", Plain(0x80C800C0, 0, 0), 0x80C800C0, 0, 0, true},
      {"plain elsewhere", Plain(0x80C800C0, 7, -3), 0x80C800C0, 7, -3, false},
      {"extended at 0,0", Extended(0x90C800C0, 0, 0), 0x90C800C0, 0, 0, true},
      {"extended, DS_CENTER", Extended(0x90C800C0 | DS_CENTER, 0, 0), 0x90C800C0 | DS_CENTER, 0, 0,
       false},
      {"extended, negative y", Extended(0x90C800C0, 0, -20), 0x90C800C0, 0, -20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogTemplateHead head;
    ASSERT_TRUE(ReadDialogTemplateHead({c.bytes.data(), c.bytes.size()}, &head));
    EXPECT_EQ(head.style, c.style);
    EXPECT_EQ(head.x, c.x);
    EXPECT_EQ(head.y, c.y);
    EXPECT_EQ(IsCentredByFramework(head), c.centred);
  }
}

TEST(DialogTemplateHead, RefusesTemplatesTooShortForTheirHead) {
  const Bytes plain = Plain(0x80C800C0, 0, 0);
  const Bytes extended = Extended(0x90C800C0, 0, 0);
  DialogTemplateHead head;
  // One byte less than the whole head, 17 of 18 here and 25 of 26 below, must be refused, although
  // the missing byte belongs to the height, which these tests do not read.
  EXPECT_FALSE(ReadDialogTemplateHead({plain.data(), plain.size() - 1}, &head));
  EXPECT_FALSE(ReadDialogTemplateHead({extended.data(), extended.size() - 1}, &head));
  EXPECT_FALSE(ReadDialogTemplateHead({}, &head));
}

TEST(DialogTemplateHead, TheProgramsTemplatesAsTheLoaderGivesThem) {
  const struct {
    UINT id;
    DWORD style;
  } cases[] = {{IDD_MAIN, 0x90C800C0}, {IDD_ABOUT, 0x80C800C0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // A null module name means the running executable, so the program's resources have to be
    // linked into the test.
    const DialogTemplate dialog = FindDialogTemplate(::GetModuleHandleA(nullptr), c.id);
    ASSERT_NE(dialog.data, nullptr);
    DialogTemplateHead head;
    ASSERT_TRUE(ReadDialogTemplateHead(dialog, &head));
    EXPECT_EQ(head.style, c.style);
    EXPECT_TRUE(IsCentredByFramework(head));
  }
  EXPECT_EQ(FindDialogTemplate(::GetModuleHandleA(nullptr), 4321).data, nullptr);
}

}  // namespace
}  // namespace kestrum
