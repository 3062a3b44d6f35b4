// The command of each table kind (table0, table1): OUT, the help texts when
// the kind takes them, --onto and the format.
#pragma once

#include "cli/command.h"
#include "generation/table_kind.h"

namespace kestrum::cli {

// The row of the table of commands for kind: its id as the name, a summary
// made from the record, and the command that writes it.
CommandRecord TableCommandRecord(const TableKind& kind);

}  // namespace kestrum::cli
