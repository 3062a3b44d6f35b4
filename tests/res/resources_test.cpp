// The resources built into Kestrum.exe, read back through the loader: the
// two dialog templates, the About item's string, the icon and the version record.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "exe_path.h"
#include "res/resource.h"

namespace kestrum::test {
namespace {

// Parses resources field by field and compares them with the expected values. The fixture opens
// the executable once per test as a Module, whose Resource method returns a copy of one resource's
// bytes. Reader walks those bytes with a moving cursor, so fields must be read in their stored
// order, including the ones no test checks. ParseDialog and ParseVersionNode build plain
// structures from dialog templates and the version record, while strings and icons are read
// directly in their tests.
constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

class Module {
 public:
  Module() : h_(::LoadLibraryExA(KestrumExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~Module() {
    if (h_) ::FreeLibrary(h_);
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  bool loaded() const { return h_ != nullptr; }

  // The resource's bytes in English (United States); empty when there is none.
  std::vector<BYTE> Resource(LPCSTR type, WORD id) const {
    HRSRC found = ::FindResourceExA(h_, type, MAKEINTRESOURCEA(id), kEnglishUs);
    // An absent resource becomes an empty vector, which the tests assert against before parsing.
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(h_, found);
    const BYTE* data = static_cast<const BYTE*>(::LockResource(loaded));
    // LockResource gives a pointer into the mapped module, so the bytes are copied to stay valid
    // after the module is freed.
    return std::vector<BYTE>(data, data + ::SizeofResource(h_, found));
  }

 private:
  HMODULE h_;
};

// A cursor over little-endian template data, keeping the alignment rules of templates.
class Reader {
 public:
  // Only a reference is kept, so the vector must outlive the Reader; a temporary passed here would
  // dangle.
  explicit Reader(const std::vector<BYTE>& b) : b_(b) {}
  std::uint16_t Word() {
    // The low byte comes first: 0x34 0x12 reads as 0x1234. Running off the end throws from at()
    // before the cursor moves.
    const std::uint16_t v = static_cast<std::uint16_t>(b_.at(at_) | (b_.at(at_ + 1) << 8));
    at_ += 2;
    return v;
  }
  std::uint32_t Dword() {
    // The low word is read in its own statement because the operands of | have no fixed evaluation
    // order, and swapped reads would exchange the halves.
    const std::uint32_t lo = Word();
    return lo | (static_cast<std::uint32_t>(Word()) << 16);
  }
  std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
  BYTE Byte() { return b_.at(at_++); }
  // A zero-terminated UTF-16 text (ASCII in these resources).
  std::string Text() {
    std::string s;
    // The terminating zero is consumed too, leaving the cursor on the next field.
    for (std::uint16_t c = Word(); c != 0; c = Word()) s += static_cast<char>(c);
    return s;
  }
  // A text, or an ordinal written as "#n" (0xFFFF followed by the number).
  std::string TextOrOrdinal() {
    // Peeking leaves the first character of an ordinary text unread for Text. An empty text starts
    // with zero and comes back as "".
    if (Peek() == 0xFFFF) {
      Word();
      return "#" + std::to_string(Word());
    }
    return Text();
  }
  std::uint16_t Peek() const {
    return static_cast<std::uint16_t>(b_.at(at_) | (b_.at(at_ + 1) << 8));
  }
  // Rounds up to a multiple of four: 5 becomes 8, and 8 stays. The offset counts from the start of
  // the resource, so a Reader must be given the whole resource, not a slice of it.
  void Align4() { at_ = (at_ + 3) & ~static_cast<std::size_t>(3); }
  std::size_t at() const { return at_; }
  // The position is not checked here; a read from beyond the end throws later.
  void Seek(std::size_t at) { at_ = at; }

 private:
  const std::vector<BYTE>& b_;
  std::size_t at_ = 0;
};

// The expected lists in the tests fill this structure by position, so changing the order of the
// fields changes their meaning.
struct Control {
  std::uint32_t id, style, exStyle;
  int x, y, cx, cy;
  std::string cls, text;
};

struct Dialog {
  // A classic template has no help id, weight, italic or charset, so those fields keep their zeros
  // for one.
  bool extended = false;
  std::uint32_t style = 0, exStyle = 0, helpId = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string menu, cls, title, face;
  int points = 0, weight = 0, italic = 0, charset = 0;
  std::vector<Control> controls;
};

// Predefined control classes may appear as ordinals; class names compare
// without regard to case.
std::string ClassName(const std::string& c) {
  // Ordinals arrive as decimal text, so 0x80 is "#128". An ordinal not listed here is returned
  // unchanged.
  if (c == "#128") return "BUTTON";
  if (c == "#129") return "EDIT";
  if (c == "#130") return "STATIC";
  std::string upper = c;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper;
}

Dialog ParseDialog(const std::vector<BYTE>& bytes) {
  Reader r(bytes);
  Dialog d;
  // An extended template opens with the words 1 and 0xFFFF. The && reads them left to right and
  // skips the second when the first differs, so one or two words may have been consumed, and the
  // classic branch goes back to the start.
  d.extended = r.Word() == 1 && r.Word() == 0xFFFF;
  if (d.extended) {
    // The two formats store the styles in opposite order: extended has exStyle before style,
    // classic has style first. The controls below differ in the same way.
    d.helpId = r.Dword();
    d.exStyle = r.Dword();
    d.style = r.Dword();
  } else {
    r.Seek(0);
    d.style = r.Dword();
    d.exStyle = r.Dword();
  }
  const int count = r.Word();
  d.x = r.Short();
  d.y = r.Short();
  d.cx = r.Short();
  d.cy = r.Short();
  d.menu = r.TextOrOrdinal();
  d.cls = r.TextOrOrdinal();
  d.title = r.Text();
  // The font fields are present only with this style bit. Reading them without it would consume
  // the start of the first control.
  if (d.style & DS_SETFONT) {
    d.points = r.Word();
    if (d.extended) {
      d.weight = r.Word();
      d.italic = r.Byte();
      d.charset = r.Byte();
    }
    d.face = r.Text();
  }
  for (int i = 0; i < count; ++i) {
    // Controls start on four-byte boundaries, while the texts before them can end on any even
    // offset.
    r.Align4();
    Control c{};
    if (d.extended) {
      r.Dword();  // help id
      c.exStyle = r.Dword();
      c.style = r.Dword();
    } else {
      c.style = r.Dword();
      c.exStyle = r.Dword();
    }
    c.x = r.Short();
    c.y = r.Short();
    c.cx = r.Short();
    c.cy = r.Short();
    // The id takes four bytes in an extended template and two in a classic one. A classic id of -1
    // therefore reads as 0xFFFF, as the About box test expects.
    c.id = d.extended ? r.Dword() : r.Word();
    c.cls = ClassName(r.TextOrOrdinal());
    // The text may also be an ordinal, such as an icon's number. It bypasses ClassName, so "#128"
    // here stays "#128" and does not turn into "BUTTON".
    c.text = r.TextOrOrdinal();
    const std::uint16_t extra = r.Word();
    // Steps over the control's creation data, whose length was just read, to reach the next
    // control; a length of zero moves nothing.
    r.Seek(r.at() + extra);
    d.controls.push_back(c);
  }
  return d;
}

void ExpectControls(const std::vector<Control>& got, const std::vector<Control>& want) {
  // A fatal assertion leaves only this helper, not the calling test, but that is enough to keep
  // the loop from indexing past the shorter list.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("control " + std::to_string(i + 1));
    EXPECT_EQ(got[i].id, want[i].id);
    EXPECT_EQ(got[i].style, want[i].style);
    EXPECT_EQ(got[i].exStyle, want[i].exStyle);
    EXPECT_EQ(got[i].x, want[i].x);
    EXPECT_EQ(got[i].y, want[i].y);
    EXPECT_EQ(got[i].cx, want[i].cx);
    EXPECT_EQ(got[i].cy, want[i].cy);
    EXPECT_EQ(got[i].cls, want[i].cls);
    EXPECT_EQ(got[i].text, want[i].text);
  }
}

class ResourcesTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so no test queries a null module.
  void SetUp() override { ASSERT_TRUE(exe_.loaded()) << KestrumExePath(); }
  Module exe_;
};

TEST_F(ResourcesTest, MainDialogTemplate) {
  const std::vector<BYTE> bytes = exe_.Resource(RT_DIALOG, IDD_MAIN);
  ASSERT_FALSE(bytes.empty());
  const Dialog d = ParseDialog(bytes);
  EXPECT_TRUE(d.extended);
  EXPECT_EQ(d.style, 0x90C800C0u);
  EXPECT_EQ(d.exStyle, 0x00040000u);
  EXPECT_EQ(d.helpId, 0u);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.cx, 309);
  EXPECT_EQ(d.cy, 211);
  EXPECT_EQ(d.menu, "");
  EXPECT_EQ(d.cls, "");
  EXPECT_EQ(d.title, "Kestrum");
  EXPECT_EQ(d.points, 8);
  EXPECT_EQ(d.weight, 0);
  EXPECT_EQ(d.italic, 0);
  EXPECT_EQ(d.charset, 1);
  EXPECT_EQ(d.face, "MS Sans Serif");
  ExpectControls(d.controls,
                 {
                     {1001, 0x50030000, 0, 146, 5, 67, 14, "BUTTON", "Select Out File..."},
                     {1002, 0x50030000, 0, 225, 5, 62, 14, "BUTTON", "Generate File"},
                     {1000, 0x50029280, 0, 37, 34, 234, 11, "STATIC", ""},
                     {1004, 0x50020009, 0, 5, 8, 39, 10, "BUTTON", "Table 0"},
                     {1005, 0x50000009, 0, 50, 8, 39, 10, "BUTTON", "Table 1"},
                     {1006, 0x50000009, 0, 92, 7, 50, 10, "BUTTON", "BMP Table"},
                     {1003, 0x50030000, 0, 10, 19, 67, 14, "BUTTON", "Select BMP File..."},
                     {1007, 0x50A31044, 0, 1, 49, 306, 146, "EDIT", ""},
                     {1008, 0x50020009, 0, 66, 199, 62, 10, "BUTTON", "Help Program0"},
                     {1009, 0x50000009, 0, 181, 199, 62, 10, "BUTTON", "Help Program1"},
                 });
}

TEST_F(ResourcesTest, AboutBoxTemplate) {
  const std::vector<BYTE> bytes = exe_.Resource(RT_DIALOG, IDD_ABOUT);
  ASSERT_FALSE(bytes.empty());
  const Dialog d = ParseDialog(bytes);
  EXPECT_FALSE(d.extended);
  EXPECT_EQ(d.style, 0x80C800C0u);
  EXPECT_EQ(d.exStyle, 0u);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.cx, 235);
  EXPECT_EQ(d.cy, 55);
  EXPECT_EQ(d.title, "About Kestrum");
  EXPECT_EQ(d.points, 8);
  EXPECT_EQ(d.face, "MS Sans Serif");
  ExpectControls(
      d.controls,
      {
          {0xFFFF, 0x50000003, 0, 11, 17, 20, 20, "STATIC", "#128"},
          {0xFFFF, 0x50020080, 0, 40, 10, 119, 8, "STATIC", "Kestrum Version 1.0"},
          {0xFFFF, 0x50020000, 0, 40, 25, 119, 8, "STATIC", "Copyright (C) 2026 Veldane"},
          {1, 0x50030001, 0, 178, 7, 50, 14, "BUTTON", "OK"},
      });
}

TEST_F(ResourcesTest, AboutMenuString) {
  // Strings come in blocks of 16: string n is entry n % 16 of block n / 16 + 1.
  const std::vector<BYTE> block = exe_.Resource(RT_STRING, IDS_ABOUT_MENU / 16 + 1);
  ASSERT_FALSE(block.empty());
  Reader r(block);
  std::string text;
  // Entries have a length but no index or terminator, so the block is walked from its first entry
  // and text ends up holding the last one read. For example, id 101 would be entry 5 of block 7,
  // reached after five earlier entries; unused entries have length zero.
  for (int i = 0; i <= IDS_ABOUT_MENU % 16; ++i) {
    const std::uint16_t length = r.Word();
    text.clear();
    for (std::uint16_t k = 0; k < length; ++k) text += static_cast<char>(r.Word());
  }
  EXPECT_EQ(text, "&About Kestrum...");
}

TEST_F(ResourcesTest, IconHasA32And16PixelImageOf16Colours) {
  const std::vector<BYTE> group = exe_.Resource(RT_GROUP_ICON, IDI_APP);
  ASSERT_FALSE(group.empty());
  Reader r(group);
  EXPECT_EQ(r.Word(), 0);  // reserved
  EXPECT_EQ(r.Word(), 1);  // icon
  const int count = r.Word();
  // Fatal because sizes has just two elements and the loop indexes it by count.
  ASSERT_EQ(count, 2);
  const int sizes[] = {32, 16};
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(sizes[i]);
    // width, height, colours, reserved, planes, bits, bytes, image id
    EXPECT_EQ(r.Byte(), sizes[i]);
    EXPECT_EQ(r.Byte(), sizes[i]);
    EXPECT_EQ(r.Byte(), 16);
    r.Byte();
    EXPECT_EQ(r.Word(), 1);
    EXPECT_EQ(r.Word(), 4);
    r.Dword();
    // The group is only a directory. Each entry ends with the id of a separate RT_ICON resource
    // that holds the pixels.
    const std::vector<BYTE> image = exe_.Resource(RT_ICON, r.Word());
    ASSERT_GE(image.size(), 40u);
    // The image gets its own Reader, so r stays at the next directory entry.
    Reader h(image);
    EXPECT_EQ(h.Dword(), 40u);                                       // BITMAPINFOHEADER
    EXPECT_EQ(h.Dword(), static_cast<std::uint32_t>(sizes[i]));      // width
    EXPECT_EQ(h.Dword(), static_cast<std::uint32_t>(2 * sizes[i]));  // colour and mask rows
    EXPECT_EQ(h.Word(), 1);
    EXPECT_EQ(h.Word(), 4);  // bits per pixel
  }
}

// One node of the version record: key, value and children.
struct VersionNode {
  std::string key;
  // Raw bytes as stored; for a text node these are UTF-16 units, with the terminator if it was
  // counted in the length.
  std::vector<BYTE> value;
  bool text = false;
  std::vector<VersionNode> children;
  std::string TextValue() const {
    std::string s;
    // Testing i + 1 keeps an odd trailing byte from being read as half a unit, and an empty value
    // gives "".
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
      if (value[i] == 0 && value[i + 1] == 0) break;
      s += static_cast<char>(value[i]);
    }
    return s;
  }
};

// Nodes nest, so this calls itself for each child. It takes the whole record and an offset because
// padding is measured from the start of the record.
VersionNode ParseVersionNode(const std::vector<BYTE>& bytes, std::size_t start) {
  Reader r(bytes);
  r.Seek(start);
  // Declarators in one declaration are evaluated in order, so these three words are read as they
  // are stored.
  const std::uint16_t length = r.Word(), valueLength = r.Word(), type = r.Word();
  VersionNode node;
  node.key = r.Text();
  node.text = type == 1;
  r.Align4();
  // Text lengths count 16-bit units and binary lengths count bytes: "Kestrum" with its terminator
  // is 8 units, or 16 bytes, while the 52-byte fixed block stays 52.
  const std::size_t valueBytes = node.text ? valueLength * 2u : valueLength;
  node.value.assign(bytes.begin() + r.at(), bytes.begin() + r.at() + valueBytes);
  r.Seek(r.at() + valueBytes);
  r.Align4();
  // length counts from the node's own start and includes its children, so the loop stops before
  // the next sibling. A node without children is already at or past that point.
  while (r.at() < start + length) {
    const std::size_t child = r.at();
    node.children.push_back(ParseVersionNode(bytes, child));
    Reader c(bytes);
    c.Seek(child);
    // The child's length is read again because the recursive call returns only the node. Padding
    // after the child is not part of that length: a child at 100 with length 46 ends at 146, and
    // the next begins at 148.
    r.Seek(child + c.Word());
    r.Align4();
  }
  return node;
}

TEST_F(ResourcesTest, VersionRecord) {
  const std::vector<BYTE> bytes = exe_.Resource(RT_VERSION, 1);
  ASSERT_FALSE(bytes.empty());
  const VersionNode root = ParseVersionNode(bytes, 0);
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  // 52 bytes are exactly the thirteen DWORDs read below.
  ASSERT_EQ(root.value.size(), 52u);
  Reader f(root.value);
  EXPECT_EQ(f.Dword(), 0xFEEF04BDu);  // signature
  f.Dword();                          // structure version
  EXPECT_EQ(f.Dword(), 0x00010000u);  // file version 1.0
  EXPECT_EQ(f.Dword(), 0x00000001u);  //              .0.1
  EXPECT_EQ(f.Dword(), 0x00010000u);  // product version 1.0
  EXPECT_EQ(f.Dword(), 0x00000001u);  //                 .0.1
  EXPECT_EQ(f.Dword(), 0x3Fu);        // flags mask
  EXPECT_EQ(f.Dword(), 0u);           // flags
  EXPECT_EQ(f.Dword(), 4u);           // VOS__WINDOWS32
  EXPECT_EQ(f.Dword(), 1u);           // VFT_APP
  EXPECT_EQ(f.Dword(), 0u);           // subtype
  EXPECT_EQ(f.Dword(), 0u);           // date
  EXPECT_EQ(f.Dword(), 0u);

  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& strings = root.children[0];
  EXPECT_EQ(strings.key, "StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  const VersionNode& table = strings.children[0];
  // The same language and code page appear in the Translation value at the end of this test, there
  // as little-endian words.
  EXPECT_EQ(table.key, "040904B0");
  const std::pair<const char*, const char*> expected[] = {
      {"CompanyName", ""},
      {"FileDescription", "Kestrum MFC Application"},
      {"FileVersion", "1, 0, 0, 1"},
      {"InternalName", "Kestrum"},
      {"LegalCopyright", "Copyright (C) 2026 Veldane"},
      {"LegalTrademarks", ""},
      {"OriginalFilename", "Kestrum.EXE"},
      {"ProductName", "Kestrum Application"},
      {"ProductVersion", "1, 0, 0, 1"},
  };
  // Strings are matched by position, so a reordered table fails too; equal sizes are asserted
  // first to keep the indexing in range.
  ASSERT_EQ(table.children.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(table.children[i].key, expected[i].first);
    EXPECT_EQ(table.children[i].TextValue(), expected[i].second) << expected[i].first;
  }

  const VersionNode& vars = root.children[1];
  EXPECT_EQ(vars.key, "VarFileInfo");
  ASSERT_EQ(vars.children.size(), 1u);
  EXPECT_EQ(vars.children[0].key, "Translation");
  const std::vector<BYTE> translation = {0x09, 0x04, 0xB0, 0x04};  // 0x0409, 0x04B0
  EXPECT_EQ(vars.children[0].value, translation);
}

TEST_F(ResourcesTest, ManifestAsksForCommonControls6AndSystemDpiAwareness) {
  const std::vector<BYTE> bytes = exe_.Resource(MAKEINTRESOURCEA(24), 1);
  ASSERT_FALSE(bytes.empty());
  // The resource has no terminator to rely on, so the string is built from the byte range.
  const std::string manifest(bytes.begin(), bytes.end());
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
  // Starting the match at ">" ignores any attributes in the opening tag.
  EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);
  for (const char* os : {"e2011457-1546-43c5-a5fe-008deee3d3f0",     // Vista
                         "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {  // 10 and 11
    EXPECT_NE(manifest.find(os), std::string::npos) << os;
  }
}

}  // namespace
}  // namespace kestrum::test
