// The commands and their options; with cli_app_image.cpp and
// cli_conventions.cpp the only files that see CLI11. A usage error exits 64.
// Every line kestrum-cli writes to standard error goes through its reporter.
#include "cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <sstream>

#include "cli/batch.h"
#include "cli/cli_app_image.h"
#include "cli/cli_conventions.h"
#include "cli/commands.h"
#include "cli/stderr_reporter.h"
#include "generation/table_layout.h"
#include "io/file_system.h"
#include "io/signals.h"
#include "io/standard_streams.h"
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
  const FileResult written =
      PlatformFileSystem(PathNames::kUtf8)
          .WriteStandardOutput(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size());
  if (written) return true;
  reporter.Report(MessageKind::kFileError, "error: " + written.Text());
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
  const FileResult flushed = FlushStandardOutput();
  if (flushed) return status;
  reporter.Report(MessageKind::kFileError, "error: " + flushed.Text());
  return kExitError;
}

enum CommandId { kTable0, kTable1, kBmp, kImage, kPreview, kInfo, kHelp, kCommandCount };

// What the command line fills in, and the commands that were added to it.
struct CommandLine {
  TableOptions table0;
  TableOptions table1;
  BmpOptions bmp;
  Inputs bmpFiles;
  Inputs imageFiles;
  ImageOptions image;
  PreviewOptions preview;
  std::string infoPath;
  HelpRequest help;
  std::array<CLI::App*, kCommandCount> added{};  // null when not added
};

void AddTable0(CLI::App* command, CommandLine& line) {
  line.table0.kind = 0;
  AddOut(command, &line.table0.out, "the table file to write");
  AddFileOption(command, "--onto", &line.table0.onto,
                "start from this 4096-byte table file instead of a fresh image of 0xFF bytes; "
                "it may be OUT itself; - reads it from standard input");
  command->footer(std::string("Examples:\n  kestrum-cli table0 sine.bin\n") +
                  "  kestrum-cli table0 --onto tables.bin tables.bin\n" + kExitStatuses);
}

void AddTable1(CLI::App* command, CommandLine& line) {
  line.table1.kind = 1;
  AddOut(command, &line.table1.out, "the table file to write");
  AddFileOption(command, "--help0", &line.table1.help0,
                "help text 0: the file's first 512 bytes, unchanged (absent: the empty text; "
                "-: standard input)");
  AddFileOption(command, "--help1", &line.table1.help1,
                "help text 1: the file's first 512 bytes, unchanged (absent: the empty text; "
                "-: standard input)");
  AddFileOption(command, "--onto", &line.table1.onto,
                "start from this 4096-byte table file instead of a fresh image of 0xFF bytes; "
                "it may be OUT itself; - reads it from standard input");
  command->footer(
      std::string("Example:\n  kestrum-cli table1 help.bin --help0 program0.txt --help1 "
                  "program1.txt\n") +
      kExitStatuses);
}

void AddBmp(CLI::App* command, CommandLine& line) {
  AddInputs(command, &line.bmpFiles, "BITMAP", "the bitmap to convert",
            "the BMP Table file to write");
  command->add_flag("--strict", line.bmp.strict,
                    "treat every warning as an error: nothing is written");
  command->footer(std::string("Examples:\n  kestrum-cli bmp logo.bmp logo.tbl\n") +
                  "  kestrum-cli bmp --strict logo.bmp - > logo.tbl\n" +
                  "  kestrum-cli bmp --out-dir tables/ a.bmp b.bmp\n" + kExitStatusesWithWarnings);
}

void AddImage(CLI::App* command, CommandLine& line) {
  AddImageOptions(command, &line.imageFiles, &line.image, kExitStatusesOfBatch);
}

void AddPreview(CLI::App* command, CommandLine& line) {
  command
      ->add_option("BMPTABLE", line.preview.table,
                   "the 245760-byte BMP Table file; - reads standard input")
      ->required();
  AddOut(command, &line.preview.out,
         "the picture to write: a PNG when its name ends in .png, else a 24-bit bitmap");
  command->footer(std::string("Examples:\n  kestrum-cli preview logo.tbl logo-check.bmp\n") +
                  "  kestrum-cli preview logo.tbl logo-check.png\n" + kExitStatuses);
}

void AddInfo(CLI::App* command, CommandLine& line) {
  command->add_option("FILE", line.infoPath, "the file to describe; - reads standard input")
      ->required();
  command->footer(
      "Examples:\n  kestrum-cli info tables.bin\n  kestrum-cli info - < tables.bin\n"
      "Exit status: 0 described; 1 error; 64 usage error, nothing read.");
}

void AddHelp(CLI::App* command, CommandLine& line) {
  AddHelpArguments(command, &line.help);
}

struct Command {
  const char* name;
  const char* description;
  void (*add)(CLI::App* command, CommandLine& line);
};

// By CommandId, in the order the help lists them.
const Command kCommands[kCommandCount] = {
    {"table0", "Write Table 0: 947 sine samples in a 4096-byte table file.", AddTable0},
    {"table1", "Write Table 1: 64 cosine samples and two help blocks in a 4096-byte table file.",
     AddTable1},
    {"bmp", "Convert a 24-bit uncompressed 320 x 256 bitmap into a 245760-byte BMP Table file.",
     AddBmp},
    {"image",
     "Convert a PNG, JPEG, GIF (first frame), TGA or BMP picture into a 245760-byte BMP Table "
     "file.",
     AddImage},
    {"preview", "Turn a BMP Table file back into a 320 x 256 picture (BMP or PNG) to look at.",
     AddPreview},
    {"info", "Describe a table file (4096 bytes) or a BMP Table file (245760 bytes).", AddInfo},
    {"help", "Show the help of kestrum-cli or of one command.", AddHelp},
};

// The command that argv[1] names, when it is one that parses alone: every
// command but help, whose help and list need all the others.
int SoleCommand(int argc, char** argv) {
  if (argc < 2) return kCommandCount;
  for (int id = 0; id < kHelp; ++id)
    if (std::strcmp(argv[1], kCommands[id].name) == 0) return id;
  return kCommandCount;
}

// Adds the commands to app: only the one argv[1] names when it parses alone,
// else all of them. Building every command with its options was most of the
// work kestrum-cli did before its first read. A command parses and explains
// itself the same without its siblings (conventions_test compares each
// "COMMAND --help" with "help COMMAND").
void AddCommands(CLI::App& app, int argc, char** argv, CommandLine& line) {
  const int sole = SoleCommand(argc, argv);
  for (int id = 0; id < kCommandCount; ++id) {
    if (sole != kCommandCount && id != sole) continue;
    CLI::App* command = app.add_subcommand(kCommands[id].name, kCommands[id].description);
    kCommands[id].add(command, line);
    line.added[id] = command;
  }
}

bool Chose(const CommandLine& line, CommandId id) {
  return line.added[id] != nullptr && line.added[id]->parsed();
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
  CommandLine line;
  AddCommands(app, argc, argv, line);

  // Usage errors are found before anything is read or written.
  const std::string unknown = UnknownCommand(app, argc, argv);
  if (!unknown.empty()) return ReportUsage(UnknownCommandText(app, unknown), reporter);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return FinishParse(app, e, reporter);
  }
  std::string usage;
  if ((Chose(line, kBmp) && !SplitInputs(&line.bmpFiles, &usage)) ||
      (Chose(line, kImage) && !SplitInputs(&line.imageFiles, &usage)))
    return ReportUsage(UsageErrorText(usage, Chose(line, kBmp) ? "bmp" : "image"), reporter);

  FileSystem& files = PlatformFileSystem(PathNames::kUtf8);
  if (Chose(line, kHelp)) {
    std::ostringstream text;
    const int status = RunHelp(app, line.help, text, reporter);
    if (!text.str().empty() && !PrintText(text.str(), reporter)) return kExitError;
    return status;
  }
  for (const std::string* out : {&line.table0.out, &line.table1.out, &line.bmpFiles.out,
                                 &line.imageFiles.out, &line.preview.out})
    if (RefuseBinaryToTerminal(*out, reporter)) return kExitError;
  if (Chose(line, kTable0)) return RunTable(line.table0, files, reporter);
  if (Chose(line, kTable1)) return RunTable(line.table1, files, reporter);
  if (Chose(line, kBmp)) {
    const Inputs& bmpFiles = line.bmpFiles;
    auto one = [&](const std::string& in, const std::string& out, Reporter& to) {
      BmpOptions each = line.bmp;
      each.bitmap = in;
      each.out = out;
      return RunBmp(each, files, to);
    };
    if (bmpFiles.outDir.empty()) return one(bmpFiles.inputs[0], bmpFiles.out, reporter);
    return RunEachInto(bmpFiles.outDir, bmpFiles.inputs, bmpFiles.jobs, files, reporter, one);
  }
  if (Chose(line, kImage)) {
    const Inputs& imageFiles = line.imageFiles;
    auto one = [&](const std::string& in, const std::string& out, Reporter& to) {
      return RunImage(in, out, line.image, files, to);
    };
    if (imageFiles.outDir.empty()) return one(imageFiles.inputs[0], imageFiles.out, reporter);
    return RunEachInto(imageFiles.outDir, imageFiles.inputs, imageFiles.jobs, files, reporter, one);
  }
  if (Chose(line, kPreview)) return RunPreview(line.preview, files, reporter);
  return RunInfo(line.infoPath, files, reporter);
}

}  // namespace

int Run(int argc, char** argv) {
  ReserveStandardStreams();
  GuardWritesAgainstSignals();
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
