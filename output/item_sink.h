// A TextSink that also keeps the structured items, for the CSV, JSON and
// HTML outputs.
#pragma once

#include <vector>

#include "output/report_document.h"
#include "output/text_sink.h"

namespace quarvex {

class ItemSink : public TextSink {
public:
    void clearReport() override;
    void addItem(const ReportItem& item) override;

    std::vector<StoredItem> items;
    // Off for plain text, which has no use for the items.
    bool keepItems = true;
};

}  // namespace quarvex
