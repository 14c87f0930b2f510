// What a load is asked for, as one value: each front end builds it from its
// own settings (the command line's options, the program's profile), and
// nothing below the front ends reads a setting from anywhere else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/classifiers/agent_classifier.h"

namespace quarvex {

struct LoadOptions {
    // The log, and the files read after it as the rest of the same log.
    std::string logPath;
    std::vector<std::string> morePaths;
    // "-" and pipes are read too; a front end that cannot wait leaves this off.
    bool streamsAllowed = false;
    // A preset name or a format string; empty: told from the first lines.
    std::string lineFormat;
    // Tables that grow with the log's content instead of the standard sizes.
    bool largeCapacity = false;
    // Threads of the load (0: the cores the process may use) and the bytes of the parts
    // it is cut into when it has more than one; tests cut small logs into
    // many parts to try the join.
    int threads = 0;
    int32_t partBytes = kLoadPartBytes;
    // The rules that tell browsers, systems and robots apart.
    std::string agentRules = kDefaultAgentRules;
    // Countries of numeric visitors from a geolocation database (empty: the
    // default database).
    bool addressCountries = false;
    std::string addressDatabase;
    // Keeps what a record export gives beside the history.
    bool recordNotes = false;
    // The filter list file instead of the one in the log's folder (empty).
    std::string filterFile;
    // The folder of the snapshots a load goes on from and keepSnapshot
    // writes (empty: none is read or written).
    std::string snapshotFolder;
};

}  // namespace quarvex
