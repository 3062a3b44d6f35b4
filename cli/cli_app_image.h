// Registers kestrum-cli image on the command line.
#pragma once

#include <string>

#include "cli/cli_conventions.h"
#include "cli/image_command.h"

namespace kestrum::cli {

CLI::App* AddImageCommand(CLI::App& app, Inputs* inputs, ImageOptions* options,
                          const std::string& exitStatuses);

}  // namespace kestrum::cli
