// The reports as one self-contained HTML page: inline style and SVG charts,
// no outside resource, readable without its small sorting script.
#pragma once

#include <string>
#include <vector>

#include "output/html_format.h"
#include "output/report_document.h"

namespace quarvex {

// Appends the page of `documents` to `out`. The days and hours reports and a
// tracking get a bar chart above their table; a history or tracking gets the anchor its
// item's rows in the other tables link to.
struct HtmlPage {
    // The log the page is of, as the user named it; "" when not known.
    std::string logName;
    // The most rows a table shows; the rest are summed in one row. 0 for all.
    int rowCap = 0;
    // A page rewritten as the log grows asks the browser to load it again
    // after this many seconds; 0 for a page written once.
    int refreshSeconds = 0;
};
void writeHtml(const std::vector<ReportDocument>& documents, const HtmlPage& page, std::string& out);

}  // namespace quarvex
