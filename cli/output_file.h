// A file quarvex-cli writes its result into (--output, --export-records).
#pragma once

#include <cstdio>
#include <string>

#include "engine/base/safe_files.h"

namespace quarvex::cli {

// A new file renamed over the old one when it is complete, so that a failed
// write leaves the old file (or none), never a cut one. A device or a pipe
// under the name (/dev/null, a FIFO) is written directly; a symbolic link
// keeps leading to the new file.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();
    // errno of the failure, or 0.
    int open(const std::string& path);
    std::FILE* stream() const { return stream_; }
    // Closes the stream and puts the file in place; errno of the failure, or 0.
    int finish();

private:
    ReplacementFile replacement_;
    std::FILE* stream_ = nullptr;
    bool replacing_ = false;
    unsigned mode_ = 0;
};

}  // namespace quarvex::cli
