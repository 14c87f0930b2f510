/*
 * Collects the results of report runs and writes them out at the end. For each report, begin()
 * adds a title or opens a document, the report fills the shared sink, and take() carries the
 * sink's content over. finish() then formats the whole and writes it to one place.
 */
#include "cli/report_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/output_file.h"
#include "engine/base/limits.h"
#include "output/csv_writer.h"
#include "output/html_writer.h"
#include "output/json_writer.h"
#include "reports/period.h"
#include "reports/report_commands.h"

namespace quarvex::cli {

ReportOutput::ReportOutput(const Options& options, ItemSink& sink)
    : options_(options), sink_(sink), format_(options.format) {
    // Set before a report runs, since the document formats are built from the kept items and text
    // from the lines.
    sink_.keepItems = !isText();
}

void ReportOutput::begin(const EngineState& state, const std::string& report, const std::string& title,
                         const std::string& heading, const std::string& item) {
    if (isText()) {
        if (options_.title) text_ += title + "\n";
        return;
    }
    ReportDocument& document = documents_.emplace_back();
    document.report = report;
    document.title = title;
    document.heading = heading;
    document.anchor = item;
    document.unit = countUnit(state, report);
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
    // Items need a document from begin() to go into; back() on an empty vector is undefined.
    if (documents_.empty()) return;
    auto& items = documents_.back().items;
    items.insert(items.end(), std::make_move_iterator(sink_.items.begin()),
                 std::make_move_iterator(sink_.items.end()));
    // Moving leaves the emptied elements in the vector, and the next take() would append them
    // again.
    sink_.items.clear();
}

bool ReportOutput::finish() {
    std::string out;
    // HTML gets all documents in one call, while CSV and JSON are appended one document after
    // another. A format other than text, html and csv comes out as JSON. A negative `top` selects
    // kHtmlDefaultRows.
    if (isText()) out = std::move(text_);
    else if (format_ == "html")
        writeHtml(documents_,
                  {options_.logPath, options_.top < 0 ? kHtmlDefaultRows : options_.top, options_.follow ? options_.interval : 0},
                  out);
    else
        for (const ReportDocument& document : documents_) {
            if (format_ == "csv") writeCsv(document, out, options_.csvRaw ? CsvCells::Raw : CsvCells::ForSpreadsheets);
            else writeJson(document, out);
        }
    const bool toFile = !options_.outputPath.empty();
    if (!toFile) {
        // The flush brings out a write error that buffering would otherwise hide until the program
        // exits.
        const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
        // A reader that closed standard output early (head, a pager) ends the output.
        if (written || errno == EPIPE) return true;
        std::fprintf(stderr, "quarvex-cli: cannot write the output: %s\n", std::strerror(errno));
        return false;
    }
    OutputFile file;
    int error = file.open(options_.outputPath);
    if (!error && std::fwrite(out.data(), 1, out.size(), file.stream()) != out.size()) error = errno;
    // Reached only after a complete write: a short one skips finish(), so the replacement is not
    // committed.
    if (!error) error = file.finish();
    if (!error) return true;
    std::fprintf(stderr, "quarvex-cli: cannot write %s: %s\n", options_.outputPath.c_str(), std::strerror(error));
    return false;
}

void addOverviewReports(EngineState& state, ReportOutput& output) {
    char title[kSmallBufferSize];
    for (int n = 0; n < kReportCount; ++n) {
        const ReportRow& row = kReports[n];
        if (row.shape == ReportShape::FilterList) continue;
        // take() carries over whatever the sink holds, so an earlier report's results must go
        // first.
        state.sink->clearReport();
        formatReportTitle(n, "*", title, sizeof title);
        output.begin(state, row.name, title, reportHeading(n, "*"));
        runReportCommand(state, n, "*", "*");
        output.take();
    }
}

}  // namespace quarvex::cli
