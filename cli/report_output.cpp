#include "cli/report_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/csv_writer.h"
#include "output/html_writer.h"
#include "output/json_writer.h"
#include "reports/period.h"
#include "reports/report_commands.h"

namespace quarvex::cli {

ReportOutput::ReportOutput(const Options& options, ItemSink& sink)
    : options_(options), sink_(sink), format_(options.format) {
    sink_.keepItems = !isText();
}

void ReportOutput::begin(const EngineState& state, const std::string& report, const std::string& title,
                         const std::string& item) {
    if (isText()) {
        if (options_.title) text_ += title + "\n";
        return;
    }
    ReportDocument& document = documents_.emplace_back();
    document.report = report;
    document.title = title;
    document.anchor = item;
    document.unit = state.countBytes && report != "history" ? "bytes" : "hits";
    document.filterOn = state.filterOn != 0;
    if (state.period.active) {
        document.from = periodBoundText(state.period.from);
        document.to = periodBoundText(state.period.to);
    }
}

void ReportOutput::take() {
    if (isText()) {
        for (const auto& line : sink_.lines) {
            if (options_.tags) text_ += std::to_string(line.tag) + "\t";
            text_ += line.text;
            text_ += '\n';
        }
        return;
    }
    if (documents_.empty()) return;
    auto& items = documents_.back().items;
    items.insert(items.end(), std::make_move_iterator(sink_.items.begin()),
                 std::make_move_iterator(sink_.items.end()));
    sink_.items.clear();
}

bool ReportOutput::finish() {
    std::string out;
    if (isText()) out = std::move(text_);
    else if (format_ == "html") writeHtml(documents_, out);
    else
        for (const ReportDocument& document : documents_) {
            if (format_ == "csv") writeCsv(document, out, options_.csvRaw ? CsvCells::Raw : CsvCells::ForSpreadsheets);
            else writeJson(document, out);
        }
    const bool toFile = !options_.outputPath.empty();
    std::FILE* file = toFile ? std::fopen(options_.outputPath.c_str(), "wb") : stdout;
    if (!file) {
        std::fprintf(stderr, "quarvex-cli: cannot write %s: %s\n", options_.outputPath.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    const bool closed = toFile ? std::fclose(file) == 0 : std::fflush(file) == 0;
    // A reader that closed standard output early (head, a pager) ends the output.
    if (!toFile && (!written || !closed) && errno == EPIPE) return true;
    if (!written || !closed) {
        std::fprintf(stderr, "quarvex-cli: cannot write %s\n", toFile ? options_.outputPath.c_str() : "the output");
        return false;
    }
    return true;
}

void addOverviewReports(EngineState& state, ReportOutput& output) {
    char title[kSmallBufferSize];
    for (int n = 0; n < kReportCount; ++n) {
        const ReportRow& row = kReports[n];
        if (row.shape == ReportShape::FilterList) continue;
        state.sink->clearReport();
        formatReportTitle(n, "*", title, sizeof title);
        output.begin(state, row.name, title);
        runReportCommand(state, n, "*", "*");
        output.take();
    }
}

}  // namespace quarvex::cli
