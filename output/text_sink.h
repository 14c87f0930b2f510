// A ReportSink that keeps the lists in memory, for the command line and tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "output/report_sink.h"

namespace quarvex {

class TextSink : public ReportSink {
public:
    struct Line {
        std::string text;
        int32_t tag = 0;
    };

    void clearReport() override { lines.clear(); }
    void addLine(const char* text) override { lines.push_back({text, 0}); }
    void addTaggedLine(const char* text, int32_t tag) override { lines.push_back({text, tag}); }
    void replaceLine(int index, const char* text) override;
    void repaint() override { ++repaints; }
    void clearKinds() override { kinds.clear(); }
    void addKind(const char* text) override { kinds.emplace_back(text); }
    void setProgress(int position) override;

    std::vector<Line> lines;
    std::vector<std::string> kinds;
    std::vector<int> progress;
    int repaints = 0;
    // Called on every progress move (the command line draws its bar here).
    std::function<void(int)> onProgress;
};

}  // namespace quarvex
