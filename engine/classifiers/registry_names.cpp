#include "engine/classifiers/registry_names.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quarvex {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string contentOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The string value of `"key": "value"` in `object`, empty when it has none
// (the file's names hold no escaped quotes).
std::string_view field(std::string_view object, std::string_view key) {
    const std::string quoted = "\"" + std::string(key) + "\"";
    size_t at = object.find(quoted);
    if (at == std::string_view::npos) return {};
    at = object.find('"', object.find(':', at + quoted.size()));
    if (at == std::string_view::npos) return {};
    const size_t end = object.find('"', at + 1);
    return end == std::string_view::npos ? std::string_view() : object.substr(at + 1, end - at - 1);
}

// Lower-case code to the common name, else the name, of each country object.
std::unordered_map<std::string, std::string> readCountries() {
    std::unordered_map<std::string, std::string> names;
    const std::string text = contentOf(kIsoCountriesFile);
    const std::string_view all(text);
    for (size_t start = all.find('{', 1); start != std::string_view::npos; start = all.find('{', start + 1)) {
        const size_t end = all.find('}', start);
        if (end == std::string_view::npos) break;
        const std::string_view object = all.substr(start, end - start);
        const std::string_view code = field(object, "alpha_2");
        const std::string_view common = field(object, "common_name");
        const std::string_view name = common.empty() ? field(object, "name") : common;
        if (code.size() == 2 && !name.empty()) names.emplace(lowered(code), std::string(name));
    }
    return names;
}

// The generic domains of the list's ICANN part: every top-level entry after
// its "newGTLDs" mark, and before it those longer than a country code that
// are not a country's name in another script ("xn--").
std::unordered_set<std::string> readGenericDomains() {
    std::unordered_set<std::string> generic;
    std::istringstream lines(contentOf(kPublicSuffixFile));
    bool icann = false, newGeneric = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("===BEGIN ICANN DOMAINS===") != std::string::npos) icann = true;
        if (line.find("===END ICANN DOMAINS===") != std::string::npos) break;
        if (line.rfind("// newGTLDs", 0) == 0) newGeneric = true;
        if (!icann || line.empty() || line[0] == '/' || line.find('.') != std::string::npos) continue;
        const std::string label = lowered(line.substr(0, line.find_first_of(" \t\r")));
        if (newGeneric || (label.size() > 2 && label.rfind("xn--", 0) != 0)) generic.insert(label);
    }
    return generic;
}

}  // namespace

const char* isoCountryName(std::string_view code) {
    static const std::unordered_map<std::string, std::string> names = readCountries();
    const auto found = names.find(lowered(code));
    return found == names.end() ? nullptr : found->second.c_str();
}

const char* genericDomainText(std::string_view label) {
    static const std::unordered_set<std::string> generic = readGenericDomains();
    return generic.count(lowered(label)) ? "Generic top-level domain" : nullptr;
}

}  // namespace quarvex
