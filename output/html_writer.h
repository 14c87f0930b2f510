// The reports as one self-contained HTML page: inline style and SVG charts,
// no outside resource, readable without its small sorting script.
#pragma once

#include <string>
#include <vector>

#include "output/report_document.h"

namespace quarvex {

// Appends the page of `documents` to `out`. The days and hours reports and a
// tracking get a bar chart above their table; a history or tracking gets the anchor its
// item's rows in the other tables link to.
void writeHtml(const std::vector<ReportDocument>& documents, std::string& out);
// Appends `text` with the characters HTML gives a meaning escaped.
void appendHtmlText(std::string& out, std::string_view text);

}  // namespace quarvex
