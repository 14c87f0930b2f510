// The time until the agent rules are ready in a new process: the first
// read of the rules file, from the compiled cache when the user's cache
// folder holds it (run it twice: the first run writes the cache). Each run
// is one process, so that nothing of an earlier read is left in memory.
//   build-bench/bench/rules_ready [RULES_FILE]
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/classifiers/agent_classifier.h"

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : quarvex::kDefaultAgentRules;
    std::string why;
    const auto started = std::chrono::steady_clock::now();
    const quarvex::AgentRules* rules = quarvex::agentRules(path, why);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    if (!rules) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const std::string note = quarvex::agentRulesCacheNote();
    std::printf("ready_ms %.3f%s%s\n", took.count(), note.empty() ? "" : " ", note.c_str());
    return 0;
}
