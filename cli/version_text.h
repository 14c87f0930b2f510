// What quarvex-cli --version prints.
#pragma once

#include <string>

namespace quarvex::cli {

// The program's version and the versions of the libraries it runs with.
std::string versionText();

}  // namespace quarvex::cli
