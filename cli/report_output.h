// Where quarvex-cli's results go: the text lines as the reports wrote them,
// or the documents of the CSV, JSON and HTML outputs made from the items.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "output/item_sink.h"
#include "reports/engine_state.h"

namespace quarvex::cli {

class ReportOutput {
public:
    ReportOutput(const Options& options, ItemSink& sink);

    bool isText() const { return format_ == "text"; }
    // Starts the document of a report, a history or a tracking; the text
    // output prints the title when --title asks for it.
    // `item` names the item of a history or tracking, which the HTML links to.
    // `heading` is the report's name in plain words (the HTML page's headings).
    void begin(const EngineState& state, const std::string& report, const std::string& title,
               const std::string& heading, const std::string& item = {});
    // Takes what the sink holds: its lines for text, its items otherwise.
    void take();
    // Writes everything to the output file or standard output; false with
    // the reason on standard error when the file cannot be written.
    bool finish();

private:
    const Options& options_;
    ItemSink& sink_;
    std::string format_;
    std::string text_;
    std::vector<ReportDocument> documents_;
};

// The documents the HTML report holds beside the one asked for: the general
// statistics, days, hours and every ranked report.
void addOverviewReports(EngineState& state, ReportOutput& output);

}  // namespace quarvex::cli
