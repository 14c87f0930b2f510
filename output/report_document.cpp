/*
 * Turns the items a report hands over into stored copies, and answers questions about the finished
 * document: its columns, its totals and its sums. Rows and totals share one list, so the functions
 * here tell them apart by the `total` flag.
 */
#include "output/report_document.h"

#include <algorithm>

namespace quarvex {

StoredItem storedItem(const ReportItem& item, int line) {
    StoredItem stored;
    stored.kind = item.kind;
    stored.total = item.total;
    stored.line = line;
    if (item.words) stored.words = item.words;
    if (item.unit) stored.unit = item.unit;
    stored.fields.reserve(static_cast<size_t>(item.fieldCount));
    for (int i = 0; i < item.fieldCount; ++i) {
        const ItemField& f = item.fields[i];
        // The text is copied but the key stays a view, so keys must outlive the document.
        stored.fields.push_back({f.key, f.type, f.text ? f.text : "", f.number});
    }
    return stored;
}

std::vector<std::string> itemColumns(const ReportDocument& document) {
    std::vector<std::string> columns;
    // Every row of one kind has the same keys: look at the first of each kind.
    std::vector<std::string_view> kindsSeen;
    for (const StoredItem& item : document.items) {
        if (item.total) continue;
        if (std::find(kindsSeen.begin(), kindsSeen.end(), item.kind) != kindsSeen.end()) continue;
        kindsSeen.push_back(item.kind);
        for (const StoredField& f : item.fields)
            if (std::find(columns.begin(), columns.end(), f.key) == columns.end()) columns.emplace_back(f.key);
    }
    return columns;
}

// With several totals only the first is returned.
const StoredItem* documentTotal(const ReportDocument& document) {
    for (const StoredItem& item : document.items)
        if (item.total) return &item;
    return nullptr;
}

// The result points into `documents` and holds only while that vector is unchanged.
const ReportDocument* findDocument(const std::vector<ReportDocument>& documents, std::string_view report) {
    const auto found = std::find_if(documents.begin(), documents.end(),
                                    [&](const ReportDocument& d) { return d.report == report; });
    return found == documents.end() ? nullptr : &*found;
}

// Flags also carry 1 or 0 in `number`, but only fields of type Number are added.
int64_t columnSum(const ReportDocument& document, std::string_view key) {
    int64_t sum = 0;
    for (const StoredItem& item : document.items)
        if (const StoredField* f = item.field(key); !item.total && f && f->type == ItemField::Type::Number) sum += f->number;
    return sum;
}

}  // namespace quarvex
