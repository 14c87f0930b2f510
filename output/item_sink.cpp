/*
 * Files each report item beside the text lines, with the index of the last line written before it.
 */
#include "output/item_sink.h"

namespace quarvex {

const StoredField* StoredItem::field(std::string_view key) const {
    for (const StoredField& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

void ItemSink::clearReport() {
    TextSink::clearReport();
    items.clear();
}

void ItemSink::addItem(const ReportItem& item) {
    if (!keepItems) return;
    // Before the first line this gives -1, the "not known" value.
    items.push_back(storedItem(item, static_cast<int>(lines.size()) - 1));
}

}  // namespace quarvex
