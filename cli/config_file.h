// quarvex-cli's configuration files: one "option = value" a line, an option
// being the long name of a row of the option table; the command line wins.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace quarvex::cli {

inline constexpr const char* kSystemConfigPath = "/etc/quarvex/quarvex-cli.conf";
// Below $XDG_CONFIG_HOME, else below ~/.config.
inline constexpr const char* kUserConfigName = "quarvex/quarvex-cli.conf";

// The files read, in order, the later's settings over the earlier's: the
// system's, then the user's (none when neither variable is set).
std::vector<std::string> configPaths(const std::string& systemPath, const char* xdgConfigHome, const char* home);

// Applies the settings of one file to `options`; a file that is not there
// is none. False with "PATH:LINE: reason" in `error` on a line it cannot
// take or a file it cannot read.
bool readConfigFile(const std::string& path, Options& options, std::string& error);

}  // namespace quarvex::cli
