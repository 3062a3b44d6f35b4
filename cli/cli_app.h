// kestrum-cli's command line: the commands, their options and help.
#pragma once

#include "io/file_system.h"

namespace kestrum::cli {

// Parses the arguments and runs one command; returns the exit status. Every
// file, standard stream and terminal question goes through files: main gives
// the platform's own, a test an in-memory one.
int Run(int argc, char** argv, FileSystem& files);

}  // namespace kestrum::cli
