// The commands and their options; with cli_app_image.cpp and
// cli_conventions.cpp the only files that see CLI11. A usage error exits 64.
// Every line kestrum-cli writes to standard error goes through its reporter.
#include "cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <new>
#include <sstream>

#include "cli/batch.h"
#include "cli/cli_app_image.h"
#include "cli/cli_conventions.h"
#include "cli/commands.h"
#include "cli/file_io.h"
#include "cli/platform_io.h"
#include "cli/stderr_reporter.h"
#include "kestrum_version.h"

namespace kestrum::cli {

namespace {

const char* const kExitStatuses =
    "Exit status: 0 written; 1 error, OUT is exactly as it was; 64 usage error, nothing read or "
    "written.";
const char* const kExitStatusesWithWarnings =
    "Exit status: 0 written; 1 error, OUT is exactly as it was; 2 written with a warning; 64 "
    "usage error, nothing read or written. With --out-dir, the worst of the inputs' statuses (1 "
    "before 2).";
const char* const kExitStatusesOfBatch =
    "Exit status: 0 written; 1 error, OUT is exactly as it was; 64 usage error, nothing read or "
    "written. With --out-dir, 1 when any input failed.";

void AddOut(CLI::App* command, std::string* out, const char* what) {
  command->add_option("OUT", *out, std::string(what) + "; - writes it to standard output")
      ->required();
}

// An option whose presence matters even when its value is empty.
void AddFileOption(CLI::App* command, const char* name, std::optional<std::string>* value,
                   const char* what) {
  command
      ->add_option_function<std::string>(
          name, [value](const std::string& path) { *value = path; }, what)
      ->type_name("FILE");
}

// Writes text (help) to standard output; false with a report when it fails.
bool PrintText(const std::string& text, Reporter& reporter) {
  const std::string lines = WithNativeLineEnds(text);
  std::string error;
  if (WriteStandardOutput(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size(),
                          &error))
    return true;
  reporter.Report(MessageKind::kFileError, "error: " + error);
  return false;
}

// A usage error, one reported line per line of its text.
int ReportUsage(const std::string& text, Reporter& reporter) {
  std::istringstream lines(text);
  bool first = true;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    reporter.Report(MessageKind::kNotice, (first ? "error: " : "") + line);
    first = false;
  }
  return kExitUsage;
}

// CLI11's help and version go to standard output; its errors are usage errors.
int FinishParse(const CLI::App& app, const CLI::ParseError& e, Reporter& reporter) {
  if (e.get_exit_code() != 0) {
    std::string command;
    for (const CLI::App* sub : app.get_subcommands()) command = sub->get_name();
    return ReportUsage(UsageErrorText(e.what(), command), reporter);
  }
  std::ostringstream out;
  std::ostringstream err;
  app.exit(e, out, err);
  if (!out.str().empty() && !PrintText(out.str(), reporter)) return kExitError;
  return kExitSuccess;
}

// Whatever reached standard output through the C library must have arrived.
int CheckStdout(int status, Reporter& reporter) {
  errno = 0;
  std::cout.flush();
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout;
  if (!failed) return status;
  const int err = errno;
  const StreamFault fault = err == EBADF   ? StreamFault::kClosed
                            : err == EPIPE ? StreamFault::kBrokenPipe
                                           : StreamFault::kCause;
  reporter.Report(MessageKind::kFileError,
                  "error: " + StreamErrorText(fault, CauseFromErrno(err), kStdoutName, true));
  return kExitError;
}

int ParseAndRun(int argc, char** argv, Reporter& reporter) {
  CLI::App app{"Writes Kestrum's table files and BMP Table files, and shows what they hold."};
  app.name("kestrum-cli");
  // Paths such as /tmp/x.bin are paths on Windows too; subcommands inherit this.
  app.allow_windows_style_options(false);
  UsePlainHelp(app);
  app.set_version_flag("--version", std::string("kestrum-cli ") + KESTRUM_VERSION);
  app.require_subcommand(1, 1);
  app.footer(std::string("Run kestrum-cli COMMAND --help for a command's options.\n") +
             "Example: kestrum-cli table1 help.bin --help0 program0.txt --help1 program1.txt\n" +
             kExitStatuses);

  TableOptions table0;
  table0.kind = 0;
  CLI::App* table0Cmd =
      app.add_subcommand("table0", "Write Table 0: 947 sine samples in a 4096-byte table file.");
  AddOut(table0Cmd, &table0.out, "the table file to write");
  AddFileOption(table0Cmd, "--onto", &table0.onto,
                "start from this 4096-byte table file instead of a fresh image of 0xFF bytes; "
                "it may be OUT itself; - reads it from standard input");
  table0Cmd->footer(std::string("Examples:\n  kestrum-cli table0 sine.bin\n") +
                    "  kestrum-cli table0 --onto tables.bin tables.bin\n" + kExitStatuses);

  TableOptions table1;
  table1.kind = 1;
  CLI::App* table1Cmd = app.add_subcommand(
      "table1", "Write Table 1: 64 cosine samples and two help blocks in a 4096-byte table file.");
  AddOut(table1Cmd, &table1.out, "the table file to write");
  AddFileOption(table1Cmd, "--help0", &table1.help0,
                "help text 0: the file's first 512 bytes, unchanged (absent: the empty text; "
                "-: standard input)");
  AddFileOption(table1Cmd, "--help1", &table1.help1,
                "help text 1: the file's first 512 bytes, unchanged (absent: the empty text; "
                "-: standard input)");
  AddFileOption(table1Cmd, "--onto", &table1.onto,
                "start from this 4096-byte table file instead of a fresh image of 0xFF bytes; "
                "it may be OUT itself; - reads it from standard input");
  table1Cmd->footer(
      std::string("Example:\n  kestrum-cli table1 help.bin --help0 program0.txt --help1 "
                  "program1.txt\n") +
      kExitStatuses);

  BmpOptions bmp;
  Inputs bmpFiles;
  CLI::App* bmpCmd = app.add_subcommand(
      "bmp", "Convert a 24-bit uncompressed 320 x 256 bitmap into a 245760-byte BMP Table file.");
  AddInputs(bmpCmd, &bmpFiles, "BITMAP", "the bitmap to convert", "the BMP Table file to write");
  bmpCmd->add_flag("--strict", bmp.strict, "treat every warning as an error: nothing is written");
  bmpCmd->footer(std::string("Examples:\n  kestrum-cli bmp logo.bmp logo.tbl\n") +
                 "  kestrum-cli bmp --strict logo.bmp - > logo.tbl\n" +
                 "  kestrum-cli bmp --out-dir tables/ a.bmp b.bmp\n" + kExitStatusesWithWarnings);

  Inputs imageFiles;
  ImageOptions image;
  CLI::App* imageCmd = AddImageCommand(app, &imageFiles, &image, kExitStatusesOfBatch);

  PreviewOptions preview;
  CLI::App* previewCmd = app.add_subcommand(
      "preview", "Turn a BMP Table file back into a 320 x 256 picture (BMP or PNG) to look at.");
  previewCmd
      ->add_option("BMPTABLE", preview.table,
                   "the 245760-byte BMP Table file; - reads standard input")
      ->required();
  AddOut(previewCmd, &preview.out,
         "the picture to write: a PNG when its name ends in .png, else a 24-bit bitmap");
  previewCmd->footer(std::string("Examples:\n  kestrum-cli preview logo.tbl logo-check.bmp\n") +
                     "  kestrum-cli preview logo.tbl logo-check.png\n" + kExitStatuses);

  std::string infoPath;
  CLI::App* infoCmd = app.add_subcommand(
      "info", "Describe a table file (4096 bytes) or a BMP Table file (245760 bytes).");
  infoCmd->add_option("FILE", infoPath, "the file to describe; - reads standard input")->required();
  infoCmd->footer(
      "Examples:\n  kestrum-cli info tables.bin\n  kestrum-cli info - < tables.bin\n"
      "Exit status: 0 described; 1 error; 64 usage error, nothing read.");

  HelpRequest help;
  AddHelpCommand(app, &help);

  // Usage errors are found before anything is read or written.
  const std::string unknown = UnknownCommand(app, argc, argv);
  if (!unknown.empty()) return ReportUsage(UnknownCommandText(app, unknown), reporter);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return FinishParse(app, e, reporter);
  }
  std::string usage;
  if ((*bmpCmd && !SplitInputs(&bmpFiles, &usage)) ||
      (*imageCmd && !SplitInputs(&imageFiles, &usage)))
    return ReportUsage(UsageErrorText(usage, *bmpCmd ? "bmp" : "image"), reporter);

  FileSystem& files = PlatformFileSystem();
  if (*help.command) {
    std::ostringstream text;
    const int status = RunHelp(app, help, text, reporter);
    if (!text.str().empty() && !PrintText(text.str(), reporter)) return kExitError;
    return status;
  }
  for (const std::string* out :
       {&table0.out, &table1.out, &bmpFiles.out, &imageFiles.out, &preview.out})
    if (RefuseBinaryToTerminal(*out, reporter)) return kExitError;
  if (*table0Cmd) return RunTable(table0, files, reporter);
  if (*table1Cmd) return RunTable(table1, files, reporter);
  if (*bmpCmd) {
    auto one = [&](const std::string& in, const std::string& out) {
      BmpOptions each = bmp;
      each.bitmap = in;
      each.out = out;
      return RunBmp(each, files, reporter);
    };
    if (bmpFiles.outDir.empty()) return one(bmpFiles.inputs[0], bmpFiles.out);
    return RunEachInto(bmpFiles.outDir, bmpFiles.inputs, files, reporter, one);
  }
  if (*imageCmd) {
    auto one = [&](const std::string& in, const std::string& out) {
      return RunImage(in, out, image, files, reporter);
    };
    if (imageFiles.outDir.empty()) return one(imageFiles.inputs[0], imageFiles.out);
    return RunEachInto(imageFiles.outDir, imageFiles.inputs, files, reporter, one);
  }
  if (*previewCmd) return RunPreview(preview, files, reporter);
  return RunInfo(infoPath, files, reporter);
}

}  // namespace

int Run(int argc, char** argv) {
  ReserveStandardStreams();
  StderrReporter reporter(std::cerr);
  int status = kExitError;
  // No exception ends a command unreported.
  try {
    status = ParseAndRun(argc, argv, reporter);
  } catch (const std::bad_alloc&) {
    reporter.Report(MessageKind::kOutOfMemory, "error: Out of memory.");
    return kExitError;
  } catch (const std::exception& e) {
    reporter.Report(MessageKind::kNotice, std::string("error: ") + e.what());
    return kExitError;
  }
  return CheckStdout(status, reporter);
}

}  // namespace kestrum::cli
