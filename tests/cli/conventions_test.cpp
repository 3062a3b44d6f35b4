// What every kestrum-cli command shares, in process: --version from the
// project's one version, help COMMAND, unknown commands named, usage errors
// exiting 64 with nothing written, help without type labels that states the
// exit statuses and takes the terminal's width, and no binary output to a
// terminal (on a real pseudo-terminal too: cli_process_test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "kestrum_version.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/bitmap_fixture.h"

namespace kestrum {
namespace {

const test::Bytes kSentinel = {'o', 'l', 'd', '\n'};
const char* const kCommands[] = {"table0", "table1", "bmp", "image", "preview", "info"};

class ConventionsTest : public test::CliFixture {};

TEST_F(ConventionsTest, VersionIsTheProjectsOne) {
  const test::CliResult run = Cli({"--version"});
  EXPECT_EQ(run.status, 0);
  // As GNU programs give it: name, package and version, then the copyright.
  const std::string text = run.outText();
  EXPECT_EQ(text.substr(0, text.find('\n')),
            std::string("kestrum-cli (Kestrum) ") + KESTRUM_PROJECT_VERSION);
  EXPECT_NE(text.find("\nCopyright (C) 2026 Veldane\n"), std::string::npos) << text;
  EXPECT_STREQ(KESTRUM_VERSION, KESTRUM_PROJECT_VERSION);
}

TEST_F(ConventionsTest, HelpCommandShowsEachCommandsHelp) {
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    const test::CliResult viaHelp = Cli({"help", command});
    const test::CliResult viaOption = Cli({command, "--help"});
    EXPECT_EQ(viaHelp.status, 0);
    EXPECT_EQ(viaOption.status, 0);
    EXPECT_EQ(viaHelp.outText(), viaOption.outText());
    // The footer's sentences, whatever the lines they were wrapped into.
    std::string text = viaHelp.outText();
    std::replace(text.begin(), text.end(), '\n', ' ');
    EXPECT_EQ(text.find("TEXT"), std::string::npos) << text;
    EXPECT_EQ(text.find("REQUIRED"), std::string::npos) << text;
    EXPECT_NE(text.find("Exit status: 0 "), std::string::npos) << text;
    EXPECT_NE(text.find("64 usage error"), std::string::npos) << text;
    // Only bmp writes with a warning.
    EXPECT_EQ(text.find("2 written with a warning") != std::string::npos,
              std::string(command) == "bmp")
        << text;
  }
  const test::CliResult top = Cli({"help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_EQ(top.outText(), Cli({"--help"}).outText());
}

// Off a terminal help reads at 80 columns; option names read "-h, --help";
// a usage line shows OUT; the top-level help lists every exit status.
TEST_F(ConventionsTest, HelpIsLaidOutForItsReader) {
  // COLUMNS would set another width (the man page's build sets it).
#ifdef _WIN32
  _putenv_s("COLUMNS", "");
#else
  ::unsetenv("COLUMNS");
#endif
  std::vector<std::string> commands(std::begin(kCommands), std::end(kCommands));
  commands.push_back("");
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::string text = Cli(command.empty() ? std::vector<std::string>{"--help"}
                                                 : std::vector<std::string>{command, "--help"})
                                 .outText();
    std::size_t longest = 0;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
      end = text.find('\n', start);
      longest = std::max(longest, end - start);
    }
    EXPECT_LE(longest, 80u) << text;
    EXPECT_NE(text.find("\n  -h, --help "), std::string::npos) << text;
  }
  EXPECT_NE(Cli({"image", "--help"})
                .outText()
                .find("Usage: kestrum-cli image [OPTIONS] PICTURE... OUT\n"),
            std::string::npos);
  EXPECT_NE(
      Cli({"bmp", "--help"}).outText().find("Usage: kestrum-cli bmp [OPTIONS] BITMAP... OUT\n"),
      std::string::npos);
  EXPECT_NE(Cli({"--help"})
                .outText()
                .find("Exit status:\n"
                      "  0   success: written, or shown\n"
                      "  1   error, OUT is exactly as it was\n"
                      "  2   written with a warning\n"
                      "  64  usage error, nothing read or written\n"),
            std::string::npos);
}

// Windows' own commands show their help for "/?"; elsewhere it is a name.
TEST_F(ConventionsTest, SlashQuestionMarkIsHelpOnWindows) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/?"}, {"image", "/?"}, {"table0", "/?", "x.bin"}}) {
    SCOPED_TRACE(args.size());
    const test::CliResult run = Cli(args);
#ifdef _WIN32
    std::vector<std::string> asked = args;
    for (std::string& arg : asked)
      if (arg == "/?") arg = "--help";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.outText(), Cli(asked).outText());
    EXPECT_NE(run.outText().find("Usage: kestrum-cli"), std::string::npos);
    EXPECT_FALSE(Exists("x.bin"));
#else
    EXPECT_NE(run.status, 0);
#endif
  }
}

TEST_F(ConventionsTest, UnknownCommandIsNamedWithTheList) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"frobnicate", "x", "y"}, {"help", "frobnicate"}}) {
    SCOPED_TRACE(args[0]);
    const test::CliResult run = Cli(args);
    EXPECT_EQ(run.status, 64);
    EXPECT_NE(run.err.find("unknown command 'frobnicate'"), std::string::npos) << run.err;
    for (const char* command : kCommands)
      EXPECT_NE(run.err.find(command), std::string::npos) << command;
    EXPECT_EQ(run.out, "");
  }
}

// Nothing is read or written: OUT keeps its bytes, and no file appears.
TEST_F(ConventionsTest, UsageErrorsExit64AndWriteNothing) {
  const std::string out = File("out.tbl");
  const std::string in = File("in.png");
  Put("in.png", {1, 2, 3});
  Folder("dir");
  const std::vector<std::vector<std::string>> cases = {
      {"image", in},
      {"image", in, out, "third"},
      {"image", "--fit", "squash", in, out},
      {"image", "--background", "12345G", in, out},
      {"image", "--background", "1234567", in, out},
      {"image", "--frob", in, out},
      {"image", "--out-dir", File("dir")},
      {"bmp", in, out, "third"},
      {"bmp", "--out-dir"},
      // An empty folder name (an unset shell variable) is no folder, and never
      // means "no --out-dir": out would be taken for OUT and replaced.
      {"image", "--out-dir", "", in, out},
      {"bmp", "--out-dir=", in, out},
      {"preview", in},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string trace;
    for (const std::string& a : args) trace += a + " ";
    SCOPED_TRACE(trace);
    Put("out.tbl", kSentinel);
    const std::vector<std::string> before = Listing();
    const test::CliResult run = Cli(args);
    EXPECT_EQ(run.status, 64);
    EXPECT_NE(run.err, "");
    EXPECT_NE(run.err.find("kestrum-cli help "), std::string::npos) << run.err;
    EXPECT_EQ(Read(out), kSentinel);
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(files_.TemporaryFiles(), 0u);
  }
}

// What a usage error says, found before the parse or after it: a refused
// value comes before an argument missing, and a value left out at the end of
// the line or refused by --jobs is named with the option.
TEST_F(ConventionsTest, UsageErrorsSayWhatIsWrong) {
  const std::string out = File("out.tbl");
  const std::string in = Put("in.png", {1, 2, 3});
  const std::string dir = Folder("dir");
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"bmp", in, out, "-j", "x"}, "--jobs: 'x' is not a whole number of 1 or more"},
      {{"image", "--out-dir", dir, "-j", "0", in},
       "--jobs: '0' is not a whole number of 1 or more"},
      {{"image", "--out-dir", dir, "--jobs=2.5", in},
       "--jobs: '2.5' is not a whole number of 1 or more"},
      {{"image", "--out-dir", dir, "--jobs=+2", in},
       "--jobs: '+2' is not a whole number of 1 or more"},
      {{"image", "--out-dir", dir, "-j99999999999", in},
       "--jobs: '99999999999' is not a whole number of 1 or more"},
      {{"bmp", in, out, "-j"}, "--jobs: 1 required N missing"},
      {{"bmp", in, "--format"}, "--format: 1 required bin|c|ihex|srec missing"},
      {{"image", "--fit", "bogus"}, "--fit: 'bogus' is not stretch, contain or cover"},
      {{"bmp", "--format", "bogus"}, "--format: 'bogus' is none of bin, c, ihex, srec"},
      {{"bmp", "--strict"}, "BITMAP is required"},
      {{"table0", "--format", "c"}, "OUT is required"},
      {{"compare", in}, "B is required"},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const test::CliResult run = Cli(c.args);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "kestrum-cli: error: " + c.error);
    EXPECT_EQ(files_.TemporaryFiles(), 0u);
  }
  // Values --jobs takes, short and long.
  for (const char* jobs : {"-j1", "--jobs=4294967295"}) {
    SCOPED_TRACE(jobs);
    EXPECT_NE(Cli({"image", "--out-dir", dir, jobs, in}).status, 64);
  }
}

// An option the command does not have is named as such, with the command's
// usage line, wherever it stands and whatever else is missing.
TEST_F(ConventionsTest, UnrecognizedOptionsAreNamed) {
  const std::string out = File("out.bin");
  struct Case {
    std::vector<std::string> args;
    std::string option;
    std::string usage;
  };
  const Case cases[] = {
      {{"-x"}, "-x", "Usage: kestrum-cli [OPTIONS]"},
      {{"table0", "-x"}, "-x", "Usage: kestrum-cli table0 [OPTIONS] OUT"},
      {{"info", "--version"}, "--version", "Usage: kestrum-cli info [OPTIONS] FILE"},
      {{"table0", "--bogus", out}, "--bogus", "Usage: kestrum-cli table0 [OPTIONS] OUT"},
      {{"table1", out, "--help0", "h.txt", "--bogus=1"},
       "--bogus",
       "Usage: kestrum-cli table1 [OPTIONS] OUT"},
      {{"bmp", "--strict", "--bogus", "a.bmp", "b.tbl"},
       "--bogus",
       "Usage: kestrum-cli bmp [OPTIONS] BITMAP"},
      {{"bmp", "--strict", "--out-dir", ".", "-q", "a.bmp"},
       "-q",
       "Usage: kestrum-cli bmp [OPTIONS] BITMAP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.option);
    Put("out.bin", kSentinel);
    const test::CliResult run = Cli(c.args);
    EXPECT_EQ(run.status, 64);
    const std::string& err = run.err;
    EXPECT_NE(err.find("kestrum-cli: error: unrecognized option '" + c.option + "'\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("kestrum-cli: " + c.usage), std::string::npos) << err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read(out), kSentinel);
  }
  // An option's value that starts with a dash is its value, and after "--"
  // nothing is an option.
  EXPECT_EQ(Cli({"table1", out, "--help0", "-x"}).status, 1);  // no file -x
  EXPECT_EQ(Cli({"table0", "--", "-x"}).status, 0);
  // A short option's value may follow it at once.
  EXPECT_EQ(Cli({"bmp", "-j1", "--out-dir", ".", "nowhere.bmp"}).status, 1);
  EXPECT_EQ(Read("-x").size(), 4096u);
}

// Standard output as a terminal: binary bytes are refused there before any
// input is read, text is welcome, and help takes the terminal's width, only
// its examples never broken.
TEST_F(ConventionsTest, BinaryOutputToATerminalIsRefused) {
  // A sound bitmap, so that the terminal is the only reason to refuse.
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  files_.outputIsTerminal = true;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"table0", "-"},
                                               {"bmp", bitmap, "-"},
                                               {"image", bitmap, "-"},
                                               {"preview", bitmap, "-"}}) {
    SCOPED_TRACE(args[0]);
    const test::CliResult run = Cli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "kestrum-cli: error: standard output is a terminal; redirect it to a file or a "
              "pipe, or name an output file instead of -. Nothing was written.\n");
  }
  const test::CliResult version = Cli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("kestrum-cli"), std::string::npos);
  for (std::size_t columns : {60u, 120u}) {
    SCOPED_TRACE(columns);
    files_.terminalColumns = columns;
    const test::CliResult run = Cli({"image", "--help"});
    EXPECT_EQ(run.status, 0);
    const std::string help = run.outText();
    std::size_t longest = 0;
    for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
      end = help.find('\n', start);
      if (end == std::string::npos) end = help.size();
      const std::string line = help.substr(start, end - start);
      if (line.rfind("  kestrum-cli ", 0) == 0) continue;  // an example stands whole
      longest = std::max(longest, line.size());
    }
    EXPECT_LE(longest, columns) << help;
    EXPECT_GT(longest, columns - 12u) << help;
  }
  // Off the terminal the same bytes go out.
  files_.outputIsTerminal = false;
  EXPECT_EQ(Cli({"table0", "-"}).out.size(), 4096u);
}

}  // namespace
}  // namespace kestrum
