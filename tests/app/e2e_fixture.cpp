// The shared fixture of the end-to-end tests.
#include "tests/app/e2e_fixture.h"

#include <cctype>
#include <ostream>

#include "bitmap/planar_image.h"
#include "generation/tables.h"
#include "tests/support/bitmap_fixture.h"

namespace kestrum::e2e {

// Gives each test a separate settings key and folder, drives the running program through its
// dialog, and checks the files and boxes that result. SetUp prepares the name and folder, Launch
// seeds the registry and starts the program, and TearDown releases it all. The helpers that click,
// type or check work on app_, so Launch or Relaunch must come first. The image functions compute
// the bytes that ExpectFileBecomes compares with the output file.
std::ostream& operator<<(std::ostream& os, const DialogState& s) {
  return os << "{label \"" << s.label << "\", edit \"" << s.edit << "\", table " << s.table0
            << s.table1 << s.bmpTable << ", help " << s.help0 << s.help1 << "}";
}

DialogState ReadDialogState(const KestrumApp& app) {
  DialogState s;
  s.label = app.Text(kOutFileLabel);
  s.edit = app.Text(kHelpEdit);
  s.table0 = app.Checked(kTable0);
  s.table1 = app.Checked(kTable1);
  s.bmpTable = app.Checked(kBmpTable);
  s.help0 = app.Checked(kHelpProgram0);
  s.help1 = app.Checked(kHelpProgram1);
  return s;
}

// The table makers start from this same fill, so bytes they do not write still have a defined
// expected value.
TableImage FreshImage() {
  TableImage image;
  image.fill(kFreshImageByte);
  return image;
}

test::Bytes ToBytes(const TableImage& image) {
  return test::Bytes(image.begin(), image.end());
}

test::Bytes Table0File() {
  TableImage image = FreshImage();
  MakeTable0(image);
  return ToBytes(image);
}

test::Bytes Table1File(const std::string& help0, const std::string& help1) {
  TableImage image = FreshImage();
  MakeTable1(image, help0, help1);
  return ToBytes(image);
}

test::Bytes ExpectedPlanesOfTestBitmap() {
  // Offsets that no pixel maps to stay zero. Each pixel then puts one byte into each of the three
  // planes.
  test::Bytes planes(kPlanarImageSize, 0);
  for (int r = 0; r < kBmpHeight; ++r) {
    for (int c = 0; c < kBmpWidth; ++c) {
      planes[PlanarOffset(r, c, kBluePlane)] = test::StoredBlue(r, c);
      planes[PlanarOffset(r, c, kGreenPlane)] = test::StoredGreen(r, c);
      planes[PlanarOffset(r, c, kRedPlane)] = test::StoredRed(r, c);
    }
  }
  return planes;
}

// Clearing here as well as in TearDown removes settings left by a run that was cut short.
void KestrumE2E::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("KestrumE2E_") + info->test_suite_name() + "_" + info->name();
  // Parameterized tests have slashes in their names: Causes/OutputOpenFailure becomes
  // Causes_OutputOpenFailure. The name goes into a key path and a file name, where a slash or
  // backslash would matter. The cast is needed because isalnum is undefined for negative char
  // values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  appName_ = name;
  dir_ = std::make_unique<test::TempDir>();
  folder_ = WinPath(dir_->path());
  ClearSettings(appName_);
}

void KestrumE2E::TearDown() {
  // The program object goes first, since it uses the settings and the folder removed after it.
  app_.reset();
  ClearSettings(appName_);
  dir_.reset();
}

// Uses EXPECT because gtest's fatal assertions need a void function. A failed start is therefore
// recorded, but the caller still gets the object and runs on.
KestrumApp& KestrumE2E::Launch(const std::vector<Setting>& seed) {
  if (!seed.empty()) {
    EXPECT_TRUE(SeedWithRegTool(appName_, seed, folder_)) << "reg import";
  }
  // Replaces any earlier object, so references from a previous Launch or Relaunch are no longer
  // valid.
  app_ = std::make_unique<KestrumApp>(appName_, folder_);
  EXPECT_TRUE(app_->Start()) << "no main dialog from " << app_->exePath();
  return *app_;
}

KestrumApp& KestrumE2E::Relaunch() {
  if (app_) {
    // The earlier run must have ended before the next one starts, or the new copy could load
    // settings not yet saved.
    EXPECT_TRUE(app_->WaitForExit()) << "the earlier run did not end";
  }
  app_ = std::make_unique<KestrumApp>(appName_, folder_);
  EXPECT_TRUE(app_->Start()) << "no main dialog from " << app_->exePath();
  return *app_;
}

void KestrumE2E::ExpectFileBecomes(const std::string& path, const test::Bytes& expected) {
  // The file is read only once the dialog has handled the click: the program
  // opens it without sharing, and a read of ours at that moment would make
  // its write fail.
  ASSERT_TRUE(app_->Flush()) << "the dialog did not work off its queue";
  if (app_->HasMessageBox()) {
    const MessageBoxInfo box = app_->WaitForMessageBox();
    FAIL() << "a message box instead of " << path << ": \"" << box.text << "\"";
  }
  test::Bytes got;
  const bool same =
      WaitFor(path + " to hold the expected " + std::to_string(expected.size()) + " bytes", [&] {
        // A file that is missing or cannot be read yet counts as not ready, and the wait goes on.
        // Clearing got keeps bytes of an earlier attempt out of the failure report.
        try {
          got = test::ReadFileBytes(path);
        } catch (const std::exception&) {
          got.clear();
          return false;
        }
        return got == expected;
      });
  if (same) return;
  // For 1 2 9 against 1 2 3 4 this ends at 2. If one side is merely the start of the other, it
  // ends at the shorter length.
  std::size_t first = 0;
  while (first < got.size() && first < expected.size() && got[first] == expected[first]) ++first;
  ADD_FAILURE() << path << " holds " << got.size() << " bytes, expected " << expected.size()
                << "; first difference at byte " << first;
}

void KestrumE2E::ExpectNoMessageBox() {
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(app_->Flush()) << "the dialog did not work off its queue";
  EXPECT_FALSE(app_->HasMessageBox());
}

void KestrumE2E::ExpectMessageBox(const std::string& text) {
  const MessageBoxInfo box = app_->WaitForMessageBox();
  ASSERT_NE(box.hwnd, nullptr) << "no message box; expected \"" << text << "\"";
  EXPECT_EQ(box.text, text);
  // A modal box disables its owner window. This has to be checked before Dismiss, as the dialog is
  // enabled again when the box closes.
  EXPECT_FALSE(::IsWindowEnabled(app_->dialog())) << "the box is not modal over the dialog";
  EXPECT_TRUE(app_->Dismiss(box));
}

void KestrumE2E::ChooseOutputFile(const std::string& path) {
  // The click opens the chooser that ChooseFile then looks for. The later flush lets the dialog
  // handle the choice before its label is read.
  app_->Click(kSelectOutFile);
  ASSERT_TRUE(app_->ChooseFile("Save As", path)) << "the output chooser did not take " << path;
  ASSERT_TRUE(app_->Flush());
  EXPECT_EQ(app_->Text(kOutFileLabel), path);
}

void KestrumE2E::TypeAtEndOfBox(const std::string& text) {
  // A position past the end puts the caret at the end, whatever the box
  // holds once the messages posted before this one are handled.
  constexpr WPARAM kPastTheEnd = 0x7FFFFFFE;
  const HWND edit = app_->Item(kHelpEdit);
  ::PostMessageA(edit, EM_SETSEL, kPastTheEnd, kPastTheEnd);
  // The characters come after the posted selection message, so the caret is at the end before the
  // first one is inserted.
  PostChars(edit, text);
}

void KestrumE2E::CloseWithCloseBox() {
  // The close box raises the system command Close, as its menu entry does.
  app_->SysCommand(SC_CLOSE);
  // app_ is kept after the exit, so Relaunch can follow.
  EXPECT_TRUE(app_->WaitForExit()) << "the dialog did not end";
}

}  // namespace kestrum::e2e
