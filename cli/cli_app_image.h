// The options of kestrum-cli image, added to its command.
#pragma once

#include <string>

#include "cli/cli_conventions.h"
#include "cli/image_command.h"

namespace kestrum::cli {

void AddImageOptions(CLI::App* command, Inputs* inputs, ImageOptions* options,
                     const std::string& exitStatuses);

}  // namespace kestrum::cli
