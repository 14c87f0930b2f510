/*
 * Turns a report's items into CSV text appended to the caller's string. One column list, computed
 * up front, drives both the header and the rows, so cells stay aligned when an item lacks a field.
 * Field text passes the formula guard first and quoting second, while numbers and flags skip both.
 */
#include "output/csv_writer.h"

namespace quarvex {

void appendCsvField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    // Each pass copies through the next quote and adds a second one, so a"b ends up as "a""b".
    for (size_t at = 0;;) {
        const size_t quote = text.find('"', at);
        if (quote == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, quote + 1 - at));
        out += '"';
        at = quote + 1;
    }
    out += '"';
}

namespace {

bool startsFormula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void appendTextCell(std::string& out, std::string_view text, CsvCells cells) {
    if (cells == CsvCells::Raw || !startsFormula(text)) return appendCsvField(out, text);
    // The apostrophe goes in before quoting and so lands inside the quotes: =A,B becomes "'=A,B".
    std::string guarded = "'";
    guarded += text;
    appendCsvField(out, guarded);
}

}  // namespace

void writeCsv(const ReportDocument& document, std::string& out, CsvCells cells) {
    const std::vector<std::string> columns = itemColumns(document);
    out += "kind";
    for (const std::string& column : columns) {
        out += ',';
        appendCsvField(out, column);
    }
    out += "\r\n";
    for (const StoredItem& item : document.items) {
        if (item.total) continue;
        appendCsvField(out, item.kind);
        for (const std::string& column : columns) {
            out += ',';
            const StoredField* f = item.field(column);
            // The comma is already written, so skipping here leaves an empty cell.
            if (!f || f->type == ItemField::Type::Absent) continue;
            if (f->type == ItemField::Type::Number || f->type == ItemField::Type::Flag) out += std::to_string(f->number);
            else appendTextCell(out, f->text, cells);
        }
        out += "\r\n";
    }
}

}  // namespace quarvex
