/*
 * Fills the same Options as the command line, by way of the shared option table. configPaths names
 * the files; readConfigFile hands each setting to applyLine, which cuts it at '=', finds its row
 * and calls that row's apply. Reading stops at the first refused line, when the lines before it
 * have already changed the options.
 */
#include "cli/config_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/option_table.h"

namespace quarvex::cli {

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// An option without a value is set by "yes" (or "true", "on") and left as
// it is by "no" ("false", "off"); given alone on its line it is set.
bool flagValue(const std::string& value, bool& set) {
    set = value.empty() || value == "yes" || value == "true" || value == "on";
    return set || value == "no" || value == "false" || value == "off";
}

// Applies one line; false with the reason when it is wrong.
bool applyLine(const std::string& line, Options& options, std::string& why) {
    const size_t equals = line.find('=');
    const std::string name = trimmed(line.substr(0, equals));
    // Only the first '=' separates: "log-format = a=b" gives the value "a=b".
    const std::string value = equals == std::string::npos ? "" : trimmed(line.substr(equals + 1));
    const OptionRow* row = optionNamed(name);
    if (!row) {
        why = "unknown option '" + name + "'";
        return false;
    }
    if (row->commandLineOnly) {
        why = "'" + name + "' is taken on the command line only";
        return false;
    }
    bool set = true;
    // A flag's "no" is accepted here but skips apply below. A required value may be empty, as in
    // "name =": only a missing '=' is refused.
    if (row->value == OptionValue::None ? !flagValue(value, set)
                                        : row->value == OptionValue::Required && equals == std::string::npos) {
        why = row->value == OptionValue::None ? "'" + name + "' takes yes or no" : "'" + name + "' needs '= value'";
        return false;
    }
    std::string fault;
    if (set && !row->apply(*row, value, options, fault)) {
        why = "invalid value for " + name + ": " + value + (fault.empty() ? "" : ": " + fault);
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> configPaths(const std::string& systemPath, const char* xdgConfigHome, const char* home) {
    std::vector<std::string> paths = {systemPath};
    // A relative XDG_CONFIG_HOME counts as unset, so HOME decides.
    if (xdgConfigHome && *xdgConfigHome == '/') paths.push_back(std::string(xdgConfigHome) + "/" + kUserConfigName);
    else if (home && *home) paths.push_back(std::string(home) + "/.config/" + kUserConfigName);
    return paths;
}

bool readConfigFile(const std::string& path, Options& options, std::string& error) {
    std::error_code ignored;
    // On Linux a directory can open as a stream and fail only when read, so it is refused
    // beforehand.
    if (std::filesystem::is_directory(path, ignored)) {
        error = "cannot read " + path + ": " + std::strerror(EISDIR);
        return false;
    }
    // The reason for a failed open is taken from errno, where a stale ENOENT would pass for a
    // missing file.
    errno = 0;
    std::ifstream in(path);
    if (!in) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
        error = "cannot read " + path + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    std::string line, why;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = trimmed(line);
        if (text.empty() || text.starts_with('#')) continue;
        if (!applyLine(text, options, why)) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    // getline ends the loop at the end of the file and on a read error alike; bad() tells them
    // apart.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace quarvex::cli
