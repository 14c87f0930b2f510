// A load on several threads. The log, as the reading layer delivers it, is
// cut at line ends into parts on a thread that reads ahead of the join; each
// part is parsed on a thread of its own into tables of its own, which start
// from the symbols the load made before its first record. The parts are
// joined in order into the load's tables so that these hold exactly what one
// pass over the log makes: the parts' symbols enter in their order (the
// numbering of a single pass), their items follow each other without the
// ones a single pass would not have written, and each symbol's first
// classification counts once. A part that met anything the join cannot
// reproduce is parsed again on the load's tables, as one pass would have
// parsed it.
#pragma once

namespace quarvex {

struct LoadState;

// The threads a load uses: the setting, or the cores the process may use; at most kMostThreads.
int loadThreadCount(const LoadState& state);

// True when the opened log is to be loaded in parts: more than one thread,
// a file of kLeastLoadParts parts or more, a log that can be read again, and nothing kept
// beside the history that follows the lines one by one (sites, the files of an export's lines).
bool loadsInParts(const LoadState& state);

enum class PartedLoad {
    Done,      // the log is parsed (or the load failed, with its message)
    OneThread  // a line too long to cut around, or too little memory for the
               // parts: load it again on one thread
};

// Parses the opened log in parts on several threads; the load's end follows.
PartedLoad parseInParts(LoadState& state);

}  // namespace quarvex
