#include "output/item_sink.h"

namespace quarvex {

const StoredField* StoredItem::field(const std::string& key) const {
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
    StoredItem& stored = items.emplace_back();
    stored.kind = item.kind;
    stored.total = item.total;
    stored.fields.reserve(static_cast<size_t>(item.fieldCount));
    for (int i = 0; i < item.fieldCount; ++i) {
        const ItemField& f = item.fields[i];
        stored.fields.push_back({f.key, f.type, f.text ? f.text : "", f.number});
    }
}

}  // namespace quarvex
