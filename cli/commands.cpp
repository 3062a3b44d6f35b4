// Every command reads and decides everything before it opens OUT, so a
// refusal leaves OUT as it was.
#include "cli/commands.h"

#include <algorithm>
#include <memory>
#include <new>

#include "cli/bitmap_warnings.h"
#include "cli/bmp_preview.h"
#include "cli/file_info.h"
#include "cli/file_io.h"
#include "generation/table_generator.h"

namespace kestrum::cli {

namespace {

// The BITMAP argument that means standard input, and how messages name it.
constexpr const char* kStdinArg = "-";
constexpr const char* kStdinName = "standard input";

int Fail(Reporter& reporter, MessageKind kind, const std::string& text) {
  reporter.Report(kind, "error: " + text);
  return kExitError;
}

bool ReadHelpText(FileSystem& files, const std::optional<std::string>& path, std::string* text,
                  std::string* error) {
  if (!path) return true;  // no file: the empty text
  Bytes bytes;
  if (!ReadWholeFile(files, *path, &bytes, error)) return false;
  text->assign(bytes.begin(), bytes.end());
  return true;
}

std::string LengthRefusal(FileSystem& files, const std::string& path, std::size_t length,
                          const std::string& wanted) {
  return files.AbsolutePath(path) + " is " + std::to_string(length) + " bytes long; " + wanted;
}

}  // namespace

int RunTable(const TableOptions& options, FileSystem& files, Reporter& reporter) {
  CTableGenerator gen(files, reporter);
  gen.m_TableImage.fill(kFreshImageByte);
  std::string error;
  if (options.onto) {
    Bytes onto;
    if (!ReadWholeFile(files, *options.onto, &onto, &error))
      return Fail(reporter, MessageKind::kFileError, error);
    if (onto.size() != kTableImageSize)
      return Fail(reporter, MessageKind::kNotice,
                  LengthRefusal(files, *options.onto, onto.size(),
                                "--onto takes a table file of 4096 bytes."));
    std::copy(onto.begin(), onto.end(), gen.m_TableImage.begin());
  }
  if (!ReadHelpText(files, options.help0, &gen.m_Help0Text, &error) ||
      !ReadHelpText(files, options.help1, &gen.m_Help1Text, &error))
    return Fail(reporter, MessageKind::kFileError, error);

  if (options.kind == 0)
    gen.MakeTable0();
  else
    gen.MakeTable1();
  if (!WriteWholeFile(files, options.out, gen.m_TableImage.data(), gen.m_TableImage.size(), &error))
    return Fail(reporter, MessageKind::kFileError, error);
  return kExitSuccess;
}

int RunBmp(const BmpOptions& options, FileSystem& files, Reporter& reporter) {
  // One open and one bounded read: everything the messages need comes from it.
  const bool fromStdin = options.bitmap == kStdinArg;
  std::unique_ptr<PlanarImage> planes(new (std::nothrow) PlanarImage);
  if (!planes) return Fail(reporter, MessageKind::kOutOfMemory, "Out of memory.");
  BmpFileHeader fileHeader{};
  BmpInfoHeader infoHeader{};
  BmpConversion conversion;
  const auto notice = [&reporter] { reporter.Report(MessageKind::kNotice, "End of file"); };
  try {
    conversion = fromStdin ? ConvertBitmapStream(BinaryStandardInput(), *planes, fileHeader,
                                                 infoHeader, notice)
                           : ConvertBitmap(options.bitmap, *planes, fileHeader, infoHeader, notice);
  } catch (const std::bad_alloc&) {
    return Fail(reporter, MessageKind::kOutOfMemory, "Out of memory.");
  }

  // Refused as the dialog refuses a bitmap for a BMP Table, with its texts.
  const std::string name = fromStdin ? kStdinName : files.AbsolutePath(options.bitmap);
  if (conversion.outcome == BmpOutcome::kNotOpened)
    return Fail(reporter, MessageKind::kFileError,
                FileErrorText(files.WhyUnreadable(options.bitmap, conversion.openErrno), name));
  if (conversion.outcome == BmpOutcome::kReadError)
    return Fail(reporter, MessageKind::kFileError, FileErrorText(conversion.readError, name));
  if (conversion.outcome == BmpOutcome::kRefused)
    return Fail(reporter, MessageKind::kNotice,
                BmpRefusalText(conversion.refusal, conversion.headerBytes, infoHeader, name));

  ConvertedBitmap bitmap;
  bitmap.name = name;
  bitmap.fileHeader = fileHeader;
  bitmap.infoHeader = infoHeader;
  bitmap.endedEarly = conversion.outcome == BmpOutcome::kEndOfFile;
  bitmap.pixelBytes = conversion.pixelBytes;
  const std::vector<std::string> warnings = BitmapWarnings(bitmap);
  const char* const level = options.strict ? "error: " : "warning: ";
  for (const std::string& text : warnings) reporter.Report(MessageKind::kNotice, level + text);
  if (options.strict && !warnings.empty())
    return Fail(reporter, MessageKind::kNotice,
                "--strict makes these warnings errors; nothing was written.");

  std::string error;
  if (!WriteWholeFile(files, options.out, planes->data(), planes->size(), &error))
    return Fail(reporter, MessageKind::kFileError, error);
  return warnings.empty() ? kExitSuccess : kExitWarning;
}

int RunPreview(const PreviewOptions& options, FileSystem& files, Reporter& reporter) {
  std::string error;
  Bytes table;
  if (!ReadWholeFile(files, options.table, &table, &error))
    return Fail(reporter, MessageKind::kFileError, error);
  if (table.size() != kPlanarImageSize)
    return Fail(
        reporter, MessageKind::kNotice,
        LengthRefusal(files, options.table, table.size(), "a BMP Table file is 245760 bytes."));
  std::unique_ptr<PlanarImage> planes(new (std::nothrow) PlanarImage);
  if (!planes) return Fail(reporter, MessageKind::kOutOfMemory, "Out of memory.");
  std::copy(table.begin(), table.end(), planes->begin());
  const Bytes bitmap = PlanarToBitmap(*planes);
  if (!WriteWholeFile(files, options.out, bitmap.data(), bitmap.size(), &error))
    return Fail(reporter, MessageKind::kFileError, error);
  return kExitSuccess;
}

int RunInfo(const std::string& path, FileSystem& files, Reporter& reporter, std::ostream& out) {
  std::string error;
  Bytes bytes;
  if (!ReadWholeFile(files, path, &bytes, &error))
    return Fail(reporter, MessageKind::kFileError, error);
  std::string text;
  if (!DescribeFile(files.AbsolutePath(path), bytes, &text))
    return Fail(reporter, MessageKind::kNotice,
                LengthRefusal(files, path, bytes.size(),
                              "a table file is 4096 bytes and a BMP Table file 245760 bytes."));
  out << text << std::flush;
  return kExitSuccess;
}

}  // namespace kestrum::cli
