// kestrum-cli's command line: the commands, their options and help.
#pragma once

namespace kestrum::cli {

// Parses the arguments and runs one command; returns the exit status.
int Run(int argc, char** argv);

}  // namespace kestrum::cli
