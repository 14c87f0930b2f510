// A report as CSV (RFC 4180): a header row, then one row per item, CRLF line ends.
#pragma once

#include <string>
#include <string_view>

#include "output/report_document.h"

namespace quarvex {

// How text cells are written: for a spreadsheet, a cell that would start a
// formula (=, +, -, @, a tab or a carriage return first) starts with an
// apostrophe, which spreadsheets show as text; raw, every cell as it is.
enum class CsvCells { ForSpreadsheets, Raw };

// Appends the CSV of `document` to `out`: the columns "kind" and the item
// fields; a field a row does not have stays empty. Numbers are never guarded.
void writeCsv(const ReportDocument& document, std::string& out, CsvCells cells = CsvCells::ForSpreadsheets);
// Appends one CSV field, quoted when it holds a comma, a quote or a line end.
void appendCsvField(std::string& out, std::string_view text);

}  // namespace quarvex
