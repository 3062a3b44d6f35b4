// Only this file sees CLI11. A usage error exits 1, like every other error.
#include "cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/commands.h"
#include "cli/stderr_reporter.h"

namespace kestrum::cli {

namespace {

const char* const kExitStatuses =
    "Exit status: 0 written; 1 error, nothing written; 2 written with a warning.";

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

}  // namespace

int Run(int argc, char** argv) {
  CLI::App app{"Writes Kestrum's table files and BMP Table files, and shows what they hold."};
  app.name("kestrum-cli");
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
                "it may be OUT itself");
  table0Cmd->footer(std::string("Examples:\n  kestrum-cli table0 sine.bin\n") +
                    "  kestrum-cli table0 --onto tables.bin tables.bin\n" + kExitStatuses);

  TableOptions table1;
  table1.kind = 1;
  CLI::App* table1Cmd = app.add_subcommand(
      "table1", "Write Table 1: 64 cosine samples and two help blocks in a 4096-byte table file.");
  AddOut(table1Cmd, &table1.out, "the table file to write");
  AddFileOption(table1Cmd, "--help0", &table1.help0,
                "help text 0: the file's bytes, unchanged (absent: the empty text)");
  AddFileOption(table1Cmd, "--help1", &table1.help1,
                "help text 1: the file's bytes, unchanged (absent: the empty text)");
  AddFileOption(table1Cmd, "--onto", &table1.onto,
                "start from this 4096-byte table file instead of a fresh image of 0xFF bytes; "
                "it may be OUT itself");
  table1Cmd->footer(
      std::string("Example:\n  kestrum-cli table1 help.bin --help0 program0.txt --help1 "
                  "program1.txt\n") +
      kExitStatuses);

  BmpOptions bmp;
  CLI::App* bmpCmd = app.add_subcommand(
      "bmp", "Convert a 24-bit uncompressed 320 x 256 bitmap into a 245760-byte BMP Table file.");
  bmpCmd->add_option("BITMAP", bmp.bitmap, "the bitmap to convert")->required();
  AddOut(bmpCmd, &bmp.out, "the BMP Table file to write");
  bmpCmd->add_flag("--strict", bmp.strict, "treat every warning as an error: nothing is written");
  bmpCmd->footer(std::string("Examples:\n  kestrum-cli bmp logo.bmp logo.tbl\n") +
                 "  kestrum-cli bmp --strict logo.bmp - > logo.tbl\n" + kExitStatuses);

  PreviewOptions preview;
  CLI::App* previewCmd = app.add_subcommand(
      "preview", "Turn a BMP Table file back into a 24-bit 320 x 256 bitmap to look at.");
  previewCmd->add_option("BMPTABLE", preview.table, "the 245760-byte BMP Table file")->required();
  AddOut(previewCmd, &preview.out, "the bitmap to write");
  previewCmd->footer(std::string("Example:\n  kestrum-cli preview logo.tbl logo-check.bmp\n") +
                     kExitStatuses);

  std::string infoPath;
  CLI::App* infoCmd = app.add_subcommand(
      "info", "Describe a table file (4096 bytes) or a BMP Table file (245760 bytes).");
  infoCmd->add_option("FILE", infoPath, "the file to describe")->required();
  infoCmd->footer("Example:\n  kestrum-cli info tables.bin\nExit status: 0 described; 1 error.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kExitSuccess : kExitError;
  }

  StderrReporter reporter(std::cerr);
  FileSystem& files = PlatformFileSystem();
  if (*table0Cmd) return RunTable(table0, files, reporter);
  if (*table1Cmd) return RunTable(table1, files, reporter);
  if (*bmpCmd) return RunBmp(bmp, files, reporter);
  if (*previewCmd) return RunPreview(preview, files, reporter);
  return RunInfo(infoPath, files, reporter, std::cout);
}

}  // namespace kestrum::cli
