// Every command reads and decides everything before it opens OUT, so a
// refusal leaves OUT as it was.
#include "cli/commands.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "bitmap/bitmap_header.h"
#include "bitmap/bmp_reader.h"
#include "bitmap/bmp_refusal.h"
#include "bitmap/planar_image.h"
#include "cli/bitmap_warnings.h"
#include "cli/bmp_preview.h"
#include "cli/file_info.h"
#include "cli/input_length.h"
#include "cli/printable.h"
#include "generation/generation_state.h"
#include "generation/tables.h"
#include "io/standard_streams.h"

namespace kestrum::cli {

namespace {

// Runs the table, bitmap, preview and info commands as plain functions over a FileSystem and a
// Reporter, with no state kept between calls. The three that write a file first refuse an OUT that
// is also an input, then do a bounded read, build the whole result in memory and hand it over in a
// single WriteWholeFile call. RunInfo has no OUT and prints a description instead. Failures end in
// Fail, whose kExitError the caller returns directly; RunBmp alone can also end with kExitWarning.
int Fail(Reporter& reporter, MessageKind kind, const std::string& text) {
  reporter.Report(kind, "error: " + text);
  return kExitError;
}

// How a message names an input or an output argument.
std::string NameOf(FileSystem& files, const std::string& path, bool output) {
  if (path == kStdStreamArg) return output ? kStdoutName : kStdinName;
  return files.AbsolutePath(path);
}

// Without a path, or when the read fails, text is left untouched, so the caller must pass in an
// empty one. error is set only on failure.
bool ReadHelpText(FileSystem& files, const std::optional<std::string>& path, std::string* text,
                  std::string* error) {
  if (!path) return true;  // no file: the empty text
  // A text longer than a help block is legal; only its first 512 bytes reach the file.
  Input input;
  const FileResult read = files.ReadInput(*path, kHelpBlockSize, &input);
  if (!read) {
    *error = read.Text();
    return false;
  }
  text->assign(input.bytes.begin(), input.bytes.end());
  return true;
}

}  // namespace

// Files are compared by identity, so other names of the same file count too.
bool IsOut(FileSystem& files, const std::string& input, const char* role, const std::string& out,
           std::string* error) {
  const std::optional<FileIdentity> in = files.Identity(input, false);
  const std::optional<FileIdentity> written = files.Identity(out, true);
  // Two files count as the same only when both identities are known; if either is missing the
  // answer is false and error stays unset.
  if (!in || !written || !(*in == *written)) return false;
  *error = "OUT (" + NameOf(files, out, true) + ") is the same file as " + role + " (" +
           NameOf(files, input, false) +
           "); writing OUT would replace what is read from it. Choose another OUT.";
  return true;
}

int RunTable(const TableOptions& options, FileSystem& files, Reporter& reporter) {
  std::string error;
  const std::optional<std::string>* inputs[] = {&options.onto, &options.help0, &options.help1};
  // Each entry points to an optional, so it is tested before it is dereferenced. "--help0 -
  // --help1 -" counts 2 and is refused, because the second read would find the stream already used
  // up.
  if (std::count_if(std::begin(inputs), std::end(inputs),
                    [](auto* in) { return *in && **in == kStdStreamArg; }) > 1)
    return Fail(reporter, MessageKind::kNotice,
                "standard input can be read only once: give - for one input at most.");
  // --onto is not compared with OUT: its bytes are copied into memory before the write, so a table
  // file can be updated in place, as in "table1 tables.bin --onto tables.bin".
  if ((options.help0 && IsOut(files, *options.help0, "--help0", options.out, &error)) ||
      (options.help1 && IsOut(files, *options.help1, "--help1", options.out, &error)))
    return Fail(reporter, MessageKind::kNotice, error);

  GenerationState state;
  // The fill gives every byte a value when there is no --onto; with it, the copy below replaces
  // all 4096 bytes.
  state.m_TableImage.fill(kFreshImageByte);
  if (options.onto) {
    Input onto;
    if (const FileResult read = files.ReadInput(*options.onto, kTableImageSize, &onto); !read)
      return Fail(reporter, MessageKind::kFileError, read.Text());
    // The read is capped at 4096 bytes, so the size alone cannot tell a longer file from an exact
    // one; the longer flag does. The check must stay ahead of the copy, which trusts the size to
    // fit the image.
    if (onto.longer || onto.bytes.size() != kTableImageSize)
      return Fail(reporter, MessageKind::kNotice,
                  LengthOf(onto, kTableImageSize) + "; --onto takes a table file of 4096 bytes.");
    std::copy(onto.bytes.begin(), onto.bytes.end(), state.m_TableImage.begin());
  }
  if (!ReadHelpText(files, options.help0, &state.m_Help0Text, &error) ||
      !ReadHelpText(files, options.help1, &state.m_Help1Text, &error))
    return Fail(reporter, MessageKind::kFileError, error);

  // Any kind but 0 makes Table 1. The table is made on top of the starting image, so this must
  // follow the --onto copy. Help texts are read for Table 0 too, where an unreadable file still
  // fails the command although the text goes unused.
  if (options.kind == 0)
    MakeTable0(state.m_TableImage);
  else
    MakeTable1(state.m_TableImage, state.m_Help0Text, state.m_Help1Text);
  if (const FileResult written =
          files.WriteWholeFile(options.out, state.m_TableImage.data(), state.m_TableImage.size());
      !written)
    return Fail(reporter, MessageKind::kFileError, written.Text());
  return kExitSuccess;
}

int RunBmp(const BmpOptions& options, FileSystem& files, Reporter& reporter) {
  std::string sameFile;
  if (IsOut(files, options.bitmap, "BITMAP", options.out, &sameFile))
    return Fail(reporter, MessageKind::kNotice, sameFile);
  // One open and one bounded read: everything the messages need comes from it.
  const bool fromStdin = options.bitmap == kStdStreamArg;
  // The image is 320 x 256 x 3 = 245760 bytes, so it lives on the heap. The nothrow form gives
  // null instead of throwing, which lets the failure be reported under its own message kind.
  std::unique_ptr<PlanarImage> planes(new (std::nothrow) PlanarImage);
  if (!planes) return Fail(reporter, MessageKind::kOutOfMemory, "Out of memory.");
  BmpFileHeader fileHeader{};
  BmpInfoHeader infoHeader{};
  BmpConversion conversion;
  const auto notice = [&reporter] { reporter.Report(MessageKind::kNotice, "End of file"); };
  // Allocations inside the conversion can still throw, so they are caught here and reported the
  // same way as the one above.
  try {
    conversion =
        fromStdin
            ? ConvertBitmapStream(*files.StandardInput(), *planes, fileHeader, infoHeader, notice)
            : ConvertBitmap(files, options.bitmap, *planes, fileHeader, infoHeader, notice);
  } catch (const std::bad_alloc&) {
    return Fail(reporter, MessageKind::kOutOfMemory, "Out of memory.");
  }

  // Refused as the dialog refuses a bitmap for a BMP Table, with its texts.
  const std::string name = fromStdin ? kStdinName : files.AbsolutePath(options.bitmap);
  BmpRejection why;
  // Needs the outcome and the info header that the conversion filled in, so it cannot move ahead
  // of it. On refusal, why decides between a file error and a notice.
  if (!AcceptConversion(conversion, infoHeader, name, &why))
    return Fail(reporter, why.unreadable ? MessageKind::kFileError : MessageKind::kNotice,
                why.text);

  ConvertedBitmap bitmap;
  bitmap.name = name;
  bitmap.fileHeader = fileHeader;
  bitmap.infoHeader = infoHeader;
  // A bitmap that ended early can get past the refusal above; this flag passes that on to the
  // warnings.
  bitmap.endedEarly = conversion.outcome == BmpOutcome::kEndOfFile;
  bitmap.pixelBytes = conversion.pixelBytes;
  const std::vector<std::string> warnings = BitmapWarnings(bitmap);
  const char* const level = options.strict ? "error: " : "warning: ";
  for (const std::string& text : warnings) reporter.Report(MessageKind::kNotice, level + text);
  // Every warning has been reported by now, already labelled as an error under --strict. This
  // return must stay before the write, since it is what keeps OUT unchanged.
  if (options.strict && !warnings.empty())
    return Fail(reporter, MessageKind::kNotice,
                "--strict makes these warnings errors; nothing was written.");

  if (const FileResult written = files.WriteWholeFile(options.out, planes->data(), planes->size());
      !written)
    return Fail(reporter, MessageKind::kFileError, written.Text());
  // Status 2 still means that OUT was written in full.
  return warnings.empty() ? kExitSuccess : kExitWarning;
}

int RunPreview(const PreviewOptions& options, FileSystem& files, Reporter& reporter) {
  std::string error;
  if (IsOut(files, options.table, "BMPTABLE", options.out, &error))
    return Fail(reporter, MessageKind::kNotice, error);
  Input table;
  if (const FileResult read = files.ReadInput(options.table, kPlanarImageSize, &table); !read)
    return Fail(reporter, MessageKind::kFileError, read.Text());
  // Guards the copy below: planes has exactly kPlanarImageSize bytes, so a longer input would run
  // past its end and a shorter one would leave part of it unset.
  if (table.longer || table.bytes.size() != kPlanarImageSize)
    return Fail(reporter, MessageKind::kNotice,
                LengthOf(table, kPlanarImageSize) + "; a BMP Table file is 245760 bytes.");
  std::unique_ptr<PlanarImage> planes(new (std::nothrow) PlanarImage);
  if (!planes) return Fail(reporter, MessageKind::kOutOfMemory, "Out of memory.");
  std::copy(table.bytes.begin(), table.bytes.end(), planes->begin());
  const Bytes bitmap = PreviewFile(*planes, options.out);  // PNG or BMP by the name
  // PreviewFile signals a lack of memory by an empty result, so it has to be caught before OUT is
  // opened, or an empty file would be written.
  if (bitmap.empty()) return Fail(reporter, MessageKind::kOutOfMemory, "Out of memory.");
  if (const FileResult written = files.WriteWholeFile(options.out, bitmap.data(), bitmap.size());
      !written)
    return Fail(reporter, MessageKind::kFileError, written.Text());
  return kExitSuccess;
}

int RunInfo(const std::string& path, FileSystem& files, Reporter& reporter) {
  std::string error;
  Input input;
  // The cap is the larger of the two accepted sizes, so a 4096-byte table file is read whole as
  // well.
  if (const FileResult read = files.ReadInput(path, kPlanarImageSize, &input); !read)
    return Fail(reporter, MessageKind::kFileError, read.Text());
  std::string text;
  // An input over the cap is refused without calling DescribeFile, which would see only its
  // beginning.
  if (input.longer || !DescribeFile(PrintableText(input.name), input.bytes, &text))
    return Fail(reporter, MessageKind::kNotice,
                LengthOf(input, kPlanarImageSize) +
                    "; a table file is 4096 bytes and a BMP Table file 245760 bytes.");
  // Converting line ends can change the length, so the size handed to the write is taken
  // afterwards.
  text = WithNativeLineEnds(text);
  const FileResult written =
      files.WriteStandardOutput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (!written) return Fail(reporter, MessageKind::kFileError, written.Text());
  return kExitSuccess;
}

}  // namespace kestrum::cli
