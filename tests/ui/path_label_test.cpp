// The output-path label and the path tips of the main dialog, in this
// process on the program's own templates: what the label draws for a path
// with '&' and for one far wider than the label, and which paths the two
// tips hold after opening and after each chooser.
#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "res/resource.h"
#include "ui/generator_dlg.h"
#include "ui_test_support.h"

namespace kestrum {
namespace {

using test::App;
using test::RunModal;
using test::UiInvoker;
using test::WaitFor;

const char kStrings[] = "Settings\\Strings";
constexpr int kChooserNameField = 0x47C;

// A path of `length` characters: folders of ten characters below Z:\, the
// last one padded, and the file name "sine.bin".
std::string LongPath(std::size_t length) {
  const std::string file = "\\sine.bin";
  std::string path = "Z:";
  for (int i = 0; path.size() + 2 * 11 + file.size() <= length; ++i)
    path += "\\folder" + std::to_string(100 + i);
  path += "\\" + std::string(length - path.size() - 1 - file.size(), 'x') + file;
  return path;
}

// A 32-bit top-down picture of a client-sized area.
class Canvas {
 public:
  Canvas(int width, int height) : m_Width(width), m_Height(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_Dc = ::CreateCompatibleDC(nullptr);
    m_Bitmap = ::CreateDIBSection(m_Dc, &info, DIB_RGB_COLORS, &m_Bits, nullptr, 0);
    m_Old = ::SelectObject(m_Dc, m_Bitmap);
  }
  ~Canvas() {
    ::SelectObject(m_Dc, m_Old);
    ::DeleteObject(m_Bitmap);
    ::DeleteDC(m_Dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return m_Dc; }
  std::vector<std::uint32_t> Pixels() const {
    ::GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(m_Bits);
    return std::vector<std::uint32_t>(p, p + static_cast<std::size_t>(m_Width) * m_Height);
  }

 private:
  int m_Width;
  int m_Height;
  HDC m_Dc;
  HBITMAP m_Bitmap;
  HGDIOBJ m_Old;
  void* m_Bits = nullptr;
};

// What a left-aligned, vertically centred single-line static shows: the
// text that DrawText fits into the rectangle with the flags given, drawn
// into the canvas as the static draws, with the colours its dialog gives.
std::string DrawLikeTheLabel(HWND label, const std::string& text, UINT fitting, Canvas& canvas) {
  RECT client;
  ::GetClientRect(label, &client);
  HGDIOBJ oldFont =
      ::SelectObject(canvas.dc(), reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0)));
  std::vector<char> shown(text.begin(), text.end());
  shown.resize(text.size() + 8, '\0');  // DT_MODIFYSTRING may add up to four characters
  RECT fit = client;
  ::DrawTextA(canvas.dc(), shown.data(), -1, &fit,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_CALCRECT | DT_MODIFYSTRING | fitting);
  const HBRUSH brush = reinterpret_cast<HBRUSH>(
      ::SendMessageA(::GetParent(label), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(canvas.dc()),
                     reinterpret_cast<LPARAM>(label)));
  ::FillRect(canvas.dc(), &client, brush);
  ::DrawTextA(canvas.dc(), shown.data(), -1, &client,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  ::SelectObject(canvas.dc(), oldFont);
  return std::string(shown.data());
}

struct TipsSearch {
  HWND dialog;
  HWND tips = nullptr;
};

BOOL CALLBACK MatchTips(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<TipsSearch*>(lParam);
  char cls[64] = {};
  ::GetClassNameA(window, cls, sizeof cls);
  if (::lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0 && ::GetWindow(window, GW_OWNER) == search->dialog)
    search->tips = window;
  return search->tips == nullptr;
}

// The tooltip window that the dialog owns, or null.
HWND TipsWindowOf(HWND dialog) {
  TipsSearch search{dialog};
  ::EnumThreadWindows(::GetWindowThreadProcessId(dialog, nullptr), MatchTips,
                      reinterpret_cast<LPARAM>(&search));
  return search.tips;
}

// The whole text of each tip, by the id of its control. The ANSI query
// gives at most 80 bytes of a tip, the wide one all of it.
std::map<int, std::string> TipsOf(HWND dialog) {
  std::map<int, std::string> tips;
  HWND window = TipsWindowOf(dialog);
  if (!window) return tips;
  std::vector<wchar_t> text(INFOTIPSIZE + 1);
  for (WPARAM i = 0;; ++i) {
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    if (!::SendMessageW(window, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool))) break;
    text.assign(text.size(), L'\0');
    tool.lpszText = text.data();
    ::SendMessageW(window, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    char ansi[INFOTIPSIZE * 2] = {};
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), -1, ansi, sizeof ansi, nullptr, nullptr);
    const int id = (tool.uFlags & TTF_IDISHWND) ? ::GetDlgCtrlID(reinterpret_cast<HWND>(tool.uId))
                                                : static_cast<int>(tool.uId);
    tips[id] = ansi;
  }
  return tips;
}

class PathLabelTest : public ::testing::Test {
 protected:
  void SetUp() override { m_Store = &App().Reset(); }

  INT_PTR Run(const std::function<void(HWND, const UiInvoker&)>& driver) {
    App().m_pMainWnd = &m_Dlg;
    return RunModal(m_Dlg, "Kestrum", driver);
  }

  test::MemoryProfileStore* m_Store = nullptr;
  CGeneratorDlg m_Dlg;
};

struct LabelCase {
  const char* name;
  std::string path;
  bool fits;  // the whole path fits into the label
};

class PathLabelShows : public PathLabelTest, public ::testing::WithParamInterface<LabelCase> {};

// The label's own drawing, through WM_PRINTCLIENT, against the fitted text
// drawn as the label draws it: a label that took '&' for a mnemonic, or cut
// a long path at its right edge, draws different pixels.
TEST_P(PathLabelShows, TheFileNameAtTheRightEndAndEveryCharacterAsChosen) {
  const LabelCase& c = GetParam();
  if (!c.fits) {
    ASSERT_EQ(c.path.size(), 300u);
  }
  m_Store->Set(kStrings, "m_DestFilePath", c.path);
  std::string text, shown;
  LONG style = 0;
  std::vector<std::uint32_t> drawn, expected;
  std::map<int, std::string> tips;
  Run([&](HWND w, const UiInvoker& ui) {
    ui.Run([&] {
      HWND label = ::GetDlgItem(w, IDC_OUTFILE_LABEL);
      style = ::GetWindowLongA(label, GWL_STYLE);
      text = GetWindowTextString(label);
      RECT client;
      ::GetClientRect(label, &client);
      Canvas mine(client.right, client.bottom), ours(client.right, client.bottom);
      ::SendMessageA(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mine.dc()), PRF_CLIENT);
      drawn = mine.Pixels();
      shown = DrawLikeTheLabel(label, c.path, DT_PATH_ELLIPSIS | DT_NOPREFIX, ours);
      expected = ours.Pixels();
      tips = TipsOf(w);
    });
  });
  EXPECT_EQ(style & (SS_NOPREFIX | SS_PATHELLIPSIS), SS_NOPREFIX | SS_PATHELLIPSIS);
  EXPECT_EQ(text, c.path);
  if (c.fits) {
    EXPECT_EQ(shown, c.path);
  } else {
    EXPECT_LT(shown.size(), c.path.size());
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  }
  EXPECT_EQ(shown.substr(shown.size() - 9), "\\sine.bin") << shown;
  ASSERT_FALSE(drawn.empty());
  ASSERT_NE(std::count(expected.begin(), expected.end(), expected.front()),
            static_cast<std::ptrdiff_t>(expected.size()))
      << "the expected picture holds no text";
  EXPECT_TRUE(drawn == expected) << "the label does not draw \"" << shown << "\"";
  EXPECT_EQ(tips[IDC_OUTFILE_LABEL], c.path);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathLabelShows,
                         ::testing::Values(LabelCase{"Ampersand", "Z:\\out\\R&D\\sine.bin", true},
                                           LabelCase{"ThreeHundredCharacters", LongPath(300),
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each chooser, confirmed, changes its tip; the other tip stays.
struct ChooserCase {
  const char* name;
  int button;
  const char* caption;
  int changedTip;
  int keptTip;
};

class PathTipsFollow : public PathLabelTest, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(PathTipsFollow, TheConfirmedChoiceOfEachChooser) {
  const ChooserCase& c = GetParam();
  const std::string dest = LongPath(300);
  const std::string bmp = "Z:\\in\\R&D\\logo.bmp";
  m_Store->Set(kStrings, "m_DestFilePath", dest);
  m_Store->Set(kStrings, "m_BMPFilePath", bmp);
  const std::string chosen =
      "Z:\\tmp\\chosen&new." + std::string(c.button == IDC_SELECT_BMP_FILE ? "bmp" : "bin");
  std::map<int, std::string> before, after;
  bool keepsAmpersands = false, chooserClosed = false;
  Run([&](HWND w, const UiInvoker& ui) {
    ui.Run([&] {
      before = TipsOf(w);
      keepsAmpersands = (::GetWindowLongA(TipsWindowOf(w), GWL_STYLE) & TTS_NOPREFIX) != 0;
    });
    ::PostMessageA(::GetDlgItem(w, c.button), BM_CLICK, 0, 0);
    HWND chooser = nullptr, field = nullptr;
    const DWORD thread = ::GetWindowThreadProcessId(w, nullptr);
    ASSERT_TRUE(WaitFor("the chooser",
                        [&] { return (chooser = test::FindThreadWindow(thread, c.caption)); }))
        << "no chooser \"" << c.caption << "\"";
    ASSERT_TRUE(WaitFor("the chooser's name field",
                        [&] { return (field = ::GetDlgItem(chooser, kChooserNameField)); }));
    ::SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    ::PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    chooserClosed = WaitFor("the chooser to close", [&] { return !::IsWindow(chooser); });
    // The handler updates the tips after the chooser has gone.
    WaitFor("the chosen path in its tip", [&] {
      ui.Run([&] { after = TipsOf(w); });
      return after[c.changedTip] == chosen;
    });
  });
  EXPECT_TRUE(keepsAmpersands);
  EXPECT_EQ(before[IDC_OUTFILE_LABEL], dest);
  EXPECT_EQ(before[IDC_SELECT_BMP_FILE], bmp);
  EXPECT_TRUE(chooserClosed);
  EXPECT_EQ(after[c.changedTip], chosen);
  EXPECT_EQ(after[c.keptTip], before[c.keptTip]);
}

INSTANTIATE_TEST_SUITE_P(Choosers, PathTipsFollow,
                         ::testing::Values(ChooserCase{"OutputFile", IDC_SELECT_OUT_FILE, "Save As",
                                                       IDC_OUTFILE_LABEL, IDC_SELECT_BMP_FILE},
                                           ChooserCase{"Bitmap", IDC_SELECT_BMP_FILE, "Open",
                                                       IDC_SELECT_BMP_FILE, IDC_OUTFILE_LABEL}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrum
