// The refusal texts, and the decision that the dialog and the command line
// share: which conversions give an image to write, and what the user is told
// about the others.
#include "bitmap/bmp_refusal.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kestrum {
namespace {

// The refusal is handed in directly, without a header check, so each text has to be built from
// that code, the byte count and the header fields alone. Here the width is read back out of the
// header as 640.
TEST(BmpRefusalText, NamesTheFileAndWhatIsWrong) {
  BmpInfoHeader info{};
  StoreLE32(&info[kBiWidth], 640);
  StoreLE32(&info[kBiHeight], 256);
  EXPECT_EQ(BmpRefusalText(BmpRefusal::kWidth, 54, info, "/x/a.bmp"),
            "/x/a.bmp cannot be converted: it is 640 pixels wide; a BMP Table needs a 320 x 256 "
            "bitmap.");
  // The 20 in the text is the byte count argument. The header still says 640 wide, but a file this
  // short is described by its length only.
  EXPECT_EQ(BmpRefusalText(BmpRefusal::kTooShort, 20, info, "/x/a.bmp"),
            "/x/a.bmp cannot be converted: it holds only 20 bytes, too few for the 54 bytes of its "
            "headers.");
  StoreLE32(&info[kBiCompression], 2);
  EXPECT_NE(BmpRefusalText(BmpRefusal::kCompression, 54, info, "/x/a.bmp").find("compression 2"),
            std::string::npos);
}

TEST(BmpRefusalText, SaysWhatAnOldOrAPackedBitmapNeeds) {
  // An old bitmap with its 12-byte header: 16-bit width 320 and height 256,
  // which the 32-bit fields read as 16777536 pixels wide.
  BmpInfoHeader core{};
  // With size 12, the next two fields are 16 bits each. Read as one 32-bit width they give 256 *
  // 65536 + 320 = 16777536, the number that must not reach the user.
  StoreLE32(&core[kBiSize], 12);
  StoreLE16(&core[4], 320);
  StoreLE16(&core[6], 256);
  // The size must be judged before the width: the misread width is not 320 either, and would
  // otherwise be given as the reason.
  EXPECT_EQ(CheckBmpHeaders(54, core), BmpRefusal::kCoreHeader);
  const std::string old = BmpRefusalText(CheckBmpHeaders(54, core), 54, core, "/x/a.bmp");
  EXPECT_NE(old.find("information header is 12 bytes"), std::string::npos) << old;
  EXPECT_NE(old.find("Windows 24-bit bitmap"), std::string::npos) << old;
  EXPECT_EQ(old.find("16777536"), std::string::npos) << old;

  BmpInfoHeader fields{};
  StoreLE32(&fields[kBiSize], 40);
  StoreLE32(&fields[kBiWidth], 320);
  StoreLE32(&fields[kBiHeight], 256);
  // Size, width and height are all acceptable here, so the compression is what the check has to
  // refuse.
  StoreLE32(&fields[kBiCompression], 3);
  const std::string packed = BmpRefusalText(CheckBmpHeaders(54, fields), 54, fields, "/x/a.bmp");
  EXPECT_NE(packed.find("compression 3"), std::string::npos) << packed;
  EXPECT_NE(packed.find("re-save it as an uncompressed 24-bit bitmap"), std::string::npos)
      << packed;
}

// Each searched text includes what follows the noun, so a plural such as "1 pixels" or "1 bytes"
// cannot match.
TEST(BmpRefusalText, OneIsSingular) {
  BmpInfoHeader info{};
  StoreLE32(&info[kBiWidth], 1);
  StoreLE32(&info[kBiHeight], 1);
  EXPECT_NE(BmpRefusalText(BmpRefusal::kWidth, 54, info, "a").find("it is 1 pixel wide;"),
            std::string::npos);
  // Only the width changes. The height is still 1, and the next text reports it.
  StoreLE32(&info[kBiWidth], 320);
  EXPECT_NE(BmpRefusalText(BmpRefusal::kHeight, 54, info, "a").find("it is 1 pixel high;"),
            std::string::npos);
  EXPECT_NE(BmpRefusalText(BmpRefusal::kTooShort, 1, info, "a").find("only 1 byte,"),
            std::string::npos);
}

TEST(AcceptConversion, WritesOnlyWhatWasConvertedAndSaysWhyNot) {
  BmpInfoHeader info{};
  StoreLE32(&info[kBiWidth], 640);
  struct Case {
    BmpOutcome outcome;
    bool accepted;
    bool unreadable;
    const char* text;
  } const cases[] = {
      {BmpOutcome::kConverted, true, false, ""},
      {BmpOutcome::kEndOfFile, true, false, ""},  // the partial image is written
      {BmpOutcome::kNotOpened, false, true, "Access to C:\\in\\a.bmp was denied."},
      {BmpOutcome::kReadError, false, true,
       "A hardware I/O error was reported while accessing C:\\in\\a.bmp."},
      {BmpOutcome::kRefused, false, false,
       "C:\\in\\a.bmp cannot be converted: it is 640 pixels wide; a BMP Table needs a 320 x 256 "
       "bitmap."},
  };
  for (const Case& c : cases) {
    // Every case carries both error causes and a width refusal, so the outcome alone must select
    // the text: a converted bitmap still holds kAccessDenied here, yet its text must be empty.
    BmpConversion conversion;
    conversion.outcome = c.outcome;
    conversion.openError = FileErrorCause::kAccessDenied;
    conversion.readError = FileErrorCause::kHardIO;
    conversion.refusal = BmpRefusal::kWidth;
    conversion.headerBytes = 54;
    BmpRejection why;
    EXPECT_EQ(AcceptConversion(conversion, info, "C:\\in\\a.bmp", &why), c.accepted)
        << static_cast<int>(c.outcome);
    EXPECT_EQ(why.unreadable, c.unreadable) << static_cast<int>(c.outcome);
    EXPECT_EQ(why.text, c.text) << static_cast<int>(c.outcome);
  }
}

}  // namespace
}  // namespace kestrum
