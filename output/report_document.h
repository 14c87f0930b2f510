// One report as the machine-readable outputs see it: what it is, how it
// counts, and its items in the order of the text report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/report_sink.h"

namespace quarvex {

// Keys and kinds are the reports' static texts: they are kept as views.
struct StoredField {
    std::string_view key;
    ItemField::Type type = ItemField::Type::Absent;
    std::string text;
    int64_t number = 0;
};

struct StoredItem {
    std::string_view kind;
    bool total = false;
    // The report line the item follows (0-based), -1 when not known.
    int line = -1;
    std::vector<StoredField> fields;
    // The figure's name and unit as its report line words them; empty when none.
    std::string words, unit;

    // The field of `key`; nullptr when the item has none.
    const StoredField* field(std::string_view key) const;
};

struct ReportDocument {
    std::string report;  // the report's command-line name, "history" or "tracking"
    std::string title;
    // The report's name in plain words for a page's headings; the title when empty.
    std::string heading;
    std::string unit;    // "hits" or "bytes"
    bool filterOn = true;
    // The period the report covers, both empty for the whole log.
    std::string from, to;
    std::vector<StoredItem> items;
    // Where a document of an item's history begins, by the item's name (HTML links).
    std::string anchor;
};

}  // namespace quarvex

namespace quarvex {

// A copy of an item the reports gave, which owns its texts.
StoredItem storedItem(const ReportItem& item, int line);

// The keys of the document's rows (not its totals) in order of first use:
// the columns of a table of them.
std::vector<std::string> itemColumns(const ReportDocument& document);
// The document's totals, nullptr when it has none.
const StoredItem* documentTotal(const ReportDocument& document);
// The first document of `report`, nullptr when there is none.
const ReportDocument* findDocument(const std::vector<ReportDocument>& documents, std::string_view report);
// The sum of the numbers of `key` in the document's rows.
int64_t columnSum(const ReportDocument& document, std::string_view key);

}  // namespace quarvex
