// Arbitrary bytes as the ua-parser rules file: read with libyaml, compiled
// with PCRE2, and the rules that compile classify a few agents.
#include <string>

#include "engine/classifiers/agent_classifier.h"
#include "fuzz_support.h"

namespace {

const char* const kAgents[] = {
    "Mozilla/5.0 (X11; Linux x86_64; rv:120.0) Gecko/20100101 Firefox/120.0",
    "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
    "curl/8.5.0",
    "",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarvex;
    // A name of its own for each input: the compiled rules are kept by path.
    static unsigned long inputs = 0;
    const std::string path = fuzz::scratchDir() + "/rules-" + std::to_string(inputs++ % 2) + ".yaml";
    fuzz::writeBytes(path, data, size);
    std::string why;
    const AgentRules* rules = agentRules(path, why);
    fuzz::check((rules == nullptr) == !why.empty(), "rules and a reason, or neither");
    if (rules) {
        AgentMatcher matcher(*rules);
        AgentClass classes;
        if (matcher.usable())
            for (const char* agent : kAgents) matcher.classify(agent, classes);
    }
    fuzz::removeFile(path);
    return 0;
}
