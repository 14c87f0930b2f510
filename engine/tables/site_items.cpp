#include "engine/tables/site_items.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/tables/filter_mark.h"
#include "engine/tables/history_store.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

namespace {

const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// The item of a site text, under its key; -1 when the table is full.
int32_t siteItem(LoadTables& tables, std::string& key, const std::string& text) {
    key.assign({static_cast<char>(kAgentKeyMark), agentKeyLetter(kSite)});
    key += text;
    const int32_t s = intern(tables, bytesOf(key), bytesOf(key) + key.size());
    if (failed(tables)) return -1;
    Symbol& symbol = symbolAt(tables, s);
    if (symbol.kind == 0) makeKeyedItem(tables.symbols, s, kSite);
    return symbol.kind == kSite ? s : 0;
}

bool severalSites(const SiteTable& sites) {
    const std::vector<int32_t>& records = sites.recordSites;
    const auto other = std::find_if(records.begin(), records.end(), [&](int32_t site) {
        return site != 0 && site != records.front();
    });
    return !records.empty() && other != records.end();
}

// The files of each site, as they are met: (site, file) to the site's file item.
class SiteFiles {
public:
    explicit SiteFiles(LoadTables& tables) : tables_(tables) {}

    // The item of `file` under `site`; the file itself for a record without
    // a site, the placeholder, or a name another kind holds already.
    int32_t of(int32_t site, int32_t file) {
        if (site == 0 || file <= 0 || isPlaceholder(tables_, file)) {
            kept_.insert(file);
            return file;
        }
        const uint64_t key = (static_cast<uint64_t>(site) << 32) | static_cast<uint32_t>(file);
        if (const auto found = items_.find(key); found != items_.end()) return found->second;
        const int32_t item = enter(site, file);
        items_.emplace(key, item);
        return item;
    }

    // The paths that no record names without its site any more are no files:
    // they leave the reports as a name of the filter list file the log never
    // mentions does.
    void dropPathsOfSites() {
        for (const auto& [key, item] : items_) {
            const auto file = static_cast<int32_t>(key & 0xFFFFFFFFu);
            if (item == file || kept_.count(file) != 0) continue;
            Symbol& symbol = symbolAt(tables_, file);
            symbol.kind = 0;
            symbol.link = 0;
            symbol.count = zeroKeepingMark(symbol.count);
        }
    }

private:
    int32_t enter(int32_t site, int32_t file) {
        const std::string& siteText = tables_.sites.texts[static_cast<size_t>(site - 1)];
        const char* path = symbolAt(tables_, file).name;
        name_.assign(siteText);
        if (path[0] != '/') name_ += '/';
        name_ += path;
        const int32_t s = intern(tables_, bytesOf(name_), bytesOf(name_) + name_.size());
        if (failed(tables_)) return file;
        Symbol& symbol = symbolAt(tables_, s);
        if (symbol.kind == 0) {
            // Its file type is the path's; the recount counts it.
            symbol.kind = kFile;
            symbol.link = symbolAt(tables_, file).link;
            symbol.count = isMarked(symbol.count) ? marked(1) : 1;
        }
        return symbol.kind == kFile ? s : file;
    }

    LoadTables& tables_;
    std::unordered_map<uint64_t, int32_t> items_;
    std::unordered_set<int32_t> kept_;
    std::string name_;
};

// A record without a file item that needs one: the item goes in before the
// record's time item at `before`.
struct Insertion {
    int32_t before;
    int32_t item;
};

// Rewrites the file items in place and lists the file items to insert.
std::vector<Insertion> rewriteFiles(LoadTables& tables) {
    SiteFiles files(tables);
    std::vector<Insertion> insertions;
    HistoryStore& history = tables.history;
    const std::vector<int32_t>& sites = tables.sites.recordSites;
    int32_t file = 0, shown = 0, filePlace = -1;
    size_t record = 0;
    for (int32_t i = std::max(history.walkStart, 1); i < history.itemCount && !failed(tables); ++i) {
        const int kind = symbolAt(tables, history.items[i]).kind;
        if (kind == kFile) {
            file = history.items[i];
            filePlace = i;
        } else if (kind == kTime) {
            const int32_t wanted = files.of(record < sites.size() ? sites[record] : 0, file);
            if (filePlace >= 0) history.items[filePlace] = wanted;
            else if (wanted != shown) insertions.push_back({i, wanted});
            shown = wanted;
            filePlace = -1;
            ++record;
        }
    }
    if (!failed(tables)) files.dropPathsOfSites();
    return insertions;
}

// Moves the items up to make room for the insertions, from the end, so that
// each item moves once.
void insertItems(LoadTables& tables, const std::vector<Insertion>& insertions) {
    if (insertions.empty()) return;
    if (!roomForItems(tables, static_cast<int64_t>(insertions.size()))) {
        if (!failed(tables)) setMessage(tables, LoadError::HistoryFull, "History space not large enough.");
        return;
    }
    HistoryStore& history = tables.history;
    int32_t* items = history.items;
    int32_t from = history.itemCount;
    int32_t to = from + static_cast<int32_t>(insertions.size());
    history.itemCount = to;
    history.recordStart = to;
    for (auto place = insertions.rbegin(); place != insertions.rend(); ++place) {
        const int32_t count = from - place->before;
        to -= count;
        from -= count;
        std::copy_backward(items + from, items + from + count, items + to + count);
        items[--to] = place->item;
    }
}

}  // namespace

void enterSiteItems(LoadTables& tables) {
    SiteTable& sites = tables.sites;
    if (!sites.kept) return;
    sites.items.assign(sites.texts.size(), 0);
    std::string key;
    for (size_t n = 0; n < sites.texts.size(); ++n) {
        sites.items[n] = siteItem(tables, key, sites.texts[n]);
        if (sites.items[n] < 0) return;
    }
    if (!severalSites(sites)) return;
    const std::vector<Insertion> insertions = rewriteFiles(tables);
    if (!failed(tables)) insertItems(tables, insertions);
}

}  // namespace quarvex
