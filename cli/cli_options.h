// Command-line options of quarvex-cli.
#pragma once

#include <string>
#include <vector>

namespace quarvex::cli {

// An item of a report: "R:NAME", R a report number or name.
struct ItemRef {
    int report = -1;
    std::string name;
};

struct Options {
    std::string logPath;
    int report = 0;
    bool kinds = false;
    int top = 0;
    int width = 40;
    bool fixedWidth = false;
    int sortMode = 0;
    bool bytes = false;
    bool filterOn = true;
    int length = 10000;
    std::string subKind = "*";
    bool history = false;
    ItemRef historyItem;
    std::vector<ItemRef> subsets;
    bool continueHistory = false;
    bool tracking = false;
    ItemRef trackingItem;
    // Filter changes in the order given: true adds, false removes.
    std::vector<std::pair<bool, std::string>> filterChanges;
    bool title = false;
    bool tags = false;
    bool largeCapacity = false;
    bool hideRobots = false;
    std::string agentRules;  // empty: the rules at their Debian path
};

// Report number of a name or number text, -1 when it is neither.
int reportNumberOf(const std::string& text);

// Parses argv; on failure returns false with the reason in `error`.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

extern const char* const kUsage;

}  // namespace quarvex::cli
