// The figures that head the HTML page, as tiles: records, visitors, visits,
// pages, files, bytes, bad records and the period.
#pragma once

#include <string>
#include <vector>

#include "output/report_document.h"

namespace quarvex {

// Appends the tiles when the documents hold the general report; nothing otherwise.
void writeTiles(const std::vector<ReportDocument>& documents, std::string& out);

}  // namespace quarvex
