// How kestrum-cli lays out its help: option names as "-h, --help", no CLI11
// type labels, usage lines that show OUT, and every description and footer
// wrapped to a width (the terminal's, else 80 columns).
#pragma once

#include <cstddef>
#include <string>

#include "cli/cli11.h"

namespace kestrum::cli {

// Set before any subcommand is added: subcommands take their parent's.
void UseKestrumHelp(CLI::App& app, std::size_t width);

// text broken at spaces into lines of at most width columns (a longer word
// stands alone), each line after the first indented by indent spaces; the
// text's own line breaks are kept.
std::string WrapText(const std::string& text, std::size_t width, std::size_t indent);

}  // namespace kestrum::cli
