// kestrum-cli: the table files and BMP Table files from a command line.
#include "cli/cli_app.h"

int main(int argc, char** argv) {
  return kestrum::cli::Run(argc, argv);
}
