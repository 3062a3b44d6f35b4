// Several inputs in one call: each into DIR/NAME.EXT, one failure reported
// and the rest converted, the exit status the worst of them. The inputs are
// converted on several threads at once; their messages come out in input
// order, exactly as a run of one input at a time gives them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/stderr_reporter.h"
#include "io/file_system.h"

namespace kestrum::cli {

// An error outranks a warning, which outranks success.
int WorseExit(int a, int b);

// DIR/NAME plus extension (".tbl" unless given) for an input named FOLDER/NAME.EXT.
std::string OutputInDir(const std::string& dir, const std::string& input,
                        const std::string& extension = ".tbl");

// One input into its output, through files, reporting to reporter; its exit
// status. In a batch, files holds back the replacement of out until the
// batch moves it into place.
using BatchStep = std::function<int(const std::string& in, const std::string& out,
                                    FileSystem& files, CliReporter& reporter)>;

// Runs one for every input on up to jobs threads (0: one per core) and
// returns the worst exit status. An input whose output another input
// already took is refused. Each input's messages reach reporter together, in
// input order; one must be safe to run on several threads at once.
int RunEachInto(const std::string& dir, const std::vector<std::string>& inputs, unsigned jobs,
                FileSystem& files, CliReporter& reporter, const BatchStep& one,
                const std::string& extension = ".tbl");

}  // namespace kestrum::cli
