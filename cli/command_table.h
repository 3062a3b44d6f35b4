// The table of kestrum-cli's commands, in the order the help lists them.
#pragma once

#include <vector>

#include "cli/command.h"

namespace kestrum::cli {

const std::vector<CommandRecord>& CommandTable();

}  // namespace kestrum::cli
