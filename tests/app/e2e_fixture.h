// What every end-to-end test shares: the control ids of the main dialog, a
// fixture that gives each test its own folder, application name (and so its
// own settings location) and running copy of Kestrum.exe, and the expected
// file contents computed with the generation core.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generation/table_layout.h"
#include "tests/app/driver/driver.h"
#include "tests/app/driver/registry.h"
#include "tests/support/test_support.h"

namespace kestrum::e2e {

// Control ids of the main dialog (template 102).
constexpr int kOutFileLabel = 1000;
constexpr int kSelectOutFile = 1001;
constexpr int kGenerateFile = 1002;
constexpr int kSelectBmpFile = 1003;
constexpr int kTable0 = 1004;
constexpr int kTable1 = 1005;
constexpr int kBmpTable = 1006;
constexpr int kHelpEdit = 1007;
constexpr int kHelpProgram0 = 1008;
constexpr int kHelpProgram1 = 1009;

constexpr char kDefaultHelp0[] = "Enter Help 0 Text Here";
constexpr char kDefaultHelp1[] = "Enter Help 1 Text Here";
constexpr char kDefaultDest[] = "c:\\default.bin";
constexpr char kDefaultBmp[] = "c:\\default.bmp";
constexpr char kSaveFailedText[] =
    "The settings could not be saved. Changes made since Kestrum started will be lost.";

// What the main dialog shows, read through its controls.
struct DialogState {
  std::string label;
  std::string edit;
  bool table0 = false, table1 = false, bmpTable = false;
  bool help0 = false, help1 = false;
  bool operator==(const DialogState& o) const {
    return label == o.label && edit == o.edit && table0 == o.table0 && table1 == o.table1 &&
           bmpTable == o.bmpTable && help0 == o.help0 && help1 == o.help1;
  }
};
std::ostream& operator<<(std::ostream& os, const DialogState& s);

DialogState ReadDialogState(const KestrumApp& app);

// The table image as the dialog holds it right after opening.
TableImage FreshImage();
test::Bytes ToBytes(const TableImage& image);
test::Bytes Table0File();
test::Bytes Table1File(const std::string& help0, const std::string& help1);
// The BMP Table file that the test bitmap of tests/support converts into,
// computed from the stored bytes and the plane layout.
test::Bytes ExpectedPlanesOfTestBitmap();

class KestrumE2E : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "KestrumE2E_<suite>_<test>", made of letters, digits and underscores.
  const std::string& AppName() const { return appName_; }
  // The test's own folder, as a Windows path, and a file in it.
  const std::string& Folder() const { return folder_; }
  std::string File(const std::string& name) const { return folder_ + "\\" + name; }

  // Seeds the settings with Wine's reg tool (nothing when empty), starts a
  // copy and waits for its dialog. Fails the test if no dialog appears.
  KestrumApp& Launch(const std::vector<Setting>& seed = {});
  // Starts the same copy again, keeping the stored settings.
  KestrumApp& Relaunch();
  KestrumApp& app() { return *app_; }

  // Lets the dialog work off its queue (the click that writes the file), then
  // waits until the file holds exactly the expected bytes. Fails at once if a
  // message box is up, with its text; on timeout with what the file holds.
  void ExpectFileBecomes(const std::string& path, const test::Bytes& expected);
  // Lets the dialog work off its queue, then checks that no message box is up.
  void ExpectNoMessageBox();
  // Waits for a message box with exactly this text and dismisses it.
  void ExpectMessageBox(const std::string& text);
  // Uses "Select Out File..." to choose path, and checks the label shows it.
  void ChooseOutputFile(const std::string& path);
  // Types text at the end of the help edit box, key by key.
  void TypeAtEndOfBox(const std::string& text);
  // Closes with the close box and waits for the process to end.
  void CloseWithCloseBox();

 private:
  std::unique_ptr<test::TempDir> dir_;
  std::string appName_;
  std::string folder_;
  std::unique_ptr<KestrumApp> app_;
};

}  // namespace kestrum::e2e
