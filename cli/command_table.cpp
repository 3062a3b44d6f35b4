// Every command is one line here and one file in commands/, which defines its
// Make function (declared below).
#include "cli/command_table.h"

namespace kestrum::cli {

std::unique_ptr<Command> MakeTable0Command(), MakeTable1Command(), MakeBmpCommand(),
    MakeImageCommand(), MakePreviewCommand(), MakeInfoCommand(), MakeCompareCommand(),
    MakeHelpCommand();

const std::vector<CommandRecord>& CommandTable() {
  static const std::vector<CommandRecord> kTable = {
      {"table0", "Write Table 0: 947 sine samples in a 4096-byte table file.", MakeTable0Command},
      {"table1", "Write Table 1: 64 cosine samples and two help blocks in a 4096-byte table file.",
       MakeTable1Command},
      {"bmp", "Convert a 24-bit uncompressed 320 x 256 bitmap into a 245760-byte BMP Table file.",
       MakeBmpCommand},
      {"image",
       "Convert a PNG, JPEG, GIF (first frame) or BMP picture into a 245760-byte BMP Table file.",
       MakeImageCommand},
      {"preview", "Turn a BMP Table file back into a 320 x 256 picture (BMP or PNG) to look at.",
       MakePreviewCommand},
      {"info", "Describe a table file (4096 bytes) or a BMP Table file (245760 bytes).",
       MakeInfoCommand},
      {"compare",
       "Explain how two table files of the same kind differ, region by region; each may be in "
       "any of the four formats.",
       MakeCompareCommand},
      {"help", "Show the help of kestrum-cli or of one command.", MakeHelpCommand},
  };
  return kTable;
}

}  // namespace kestrum::cli
