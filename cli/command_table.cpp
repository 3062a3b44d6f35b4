// Every command is one line here and one file in commands/, which defines its
// Make function (declared below); the table kinds' commands come first, one
// for each record of generation/table_kind.h.
#include "cli/command_table.h"

#include "cli/commands/table.h"
#include "picture/decoders.h"

namespace kestrum::cli {

std::unique_ptr<Command> MakeBmpCommand(), MakeImageCommand(), MakePreviewCommand(),
    MakeInfoCommand(), MakeCompareCommand(), MakeHelpCommand();

namespace {

std::vector<CommandRecord> MakeTable() {
  std::vector<CommandRecord> table;
  for (const TableKind& kind : TableKinds()) table.push_back(TableCommandRecord(kind));
  table.push_back(
      {"bmp", "Convert a 24-bit uncompressed 320 x 256 bitmap into a 245760-byte BMP Table file.",
       MakeBmpCommand});
  // The formats as the decoder list names them (picture/decoders.h).
  table.push_back({"image",
                   "Convert a " + ReadPictureFormatNames() +
                       " picture (an animation's first frame) into a 245760-byte BMP Table file.",
                   MakeImageCommand});
  table.push_back({"preview",
                   "Turn a BMP Table file back into a 320 x 256 picture (BMP or PNG) to look at.",
                   MakePreviewCommand});
  table.push_back({"info", "Describe a table file (4096 bytes) or a BMP Table file (245760 bytes).",
                   MakeInfoCommand});
  table.push_back({"compare",
                   "Explain how two table files of the same kind differ, region by region; each "
                   "may be in any of the formats.",
                   MakeCompareCommand});
  table.push_back({"help", "Show the help of kestrum-cli or of one command.", MakeHelpCommand});
  return table;
}

}  // namespace

const std::vector<CommandRecord>& CommandTable() {
  static const std::vector<CommandRecord> kTable = MakeTable();
  return kTable;
}

}  // namespace kestrum::cli
