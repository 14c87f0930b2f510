#include "cli/version_text.h"

#include <gnu/libc-version.h>

namespace quarvex::cli {

std::string versionText() {
    std::string text = "quarvex-cli " QUARVEX_VERSION "\n";
    text += std::string("GNU C Library ") + gnu_get_libc_version() + "\n";
    // libstdc++ tells its version only to the compiler.
    text += "GNU C++ Library " + std::to_string(_GLIBCXX_RELEASE) + " (" + std::to_string(__GLIBCXX__) + ")\n";
    return text;
}

}  // namespace quarvex::cli
