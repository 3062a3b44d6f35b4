// Several inputs in one call: each into DIR/NAME.tbl, one failure reported
// and the rest converted, the exit status the worst of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "generation/reporter.h"
#include "io/file_system.h"

namespace kestrum::cli {

// An error outranks a warning, which outranks success.
int WorseExit(int a, int b);

// DIR/NAME.tbl for an input named FOLDER/NAME.EXT.
std::string OutputInDir(const std::string& dir, const std::string& input);

// Runs one(input, output) for every input, in order, and returns the worst
// exit status. An input whose output another input already took is refused.
int RunEachInto(const std::string& dir, const std::vector<std::string>& inputs, FileSystem& files,
                Reporter& reporter,
                const std::function<int(const std::string& in, const std::string& out)>& one);

}  // namespace kestrum::cli
