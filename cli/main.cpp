// kestrum-cli: the table files and BMP Table files from a command line.
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "io/arguments.h"
#include "io/file_system.h"
#include "io/signals.h"
#include "io/standard_streams.h"

// Readies the standard streams and signals before Run can open or write anything, then passes it
// the arguments as UTF-8.
int main(int argc, char** argv) {
  kestrum::ReserveStandardStreams();
  kestrum::GuardWritesAgainstSignals();
  std::vector<std::string> arguments = kestrum::Utf8Arguments(argc, argv);
  std::vector<char*> pointers;
  // The pointers reach into the strings, so arguments must stay unchanged until Run returns.
  for (std::string& argument : arguments) pointers.push_back(&argument[0]);
  // The closing null is not counted: two arguments make three pointers.
  pointers.push_back(nullptr);
  return kestrum::cli::Run(static_cast<int>(arguments.size()), pointers.data(),
                           kestrum::PlatformFileSystem(kestrum::PathNames::kUtf8));
}
