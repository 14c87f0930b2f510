/*
 * Builds the row of headline tiles as an HTML list, from reports already gathered into documents.
 * Most numbers are looked up by key in the general report, while pages and the period come from
 * the visitdays and days reports. Each add function appends at most one tile and skips a figure
 * that is missing, so the list holds just what the reports supply. writeTiles then turns the
 * collected tiles into markup in the order they were added.
 */
#include "output/html_tiles.h"

#include <optional>

#include "output/html_format.h"

namespace quarvex {

namespace {

// The number of the general figure `key`; nullopt when the report has none.
std::optional<int64_t> figureNumber(const ReportDocument& general, std::string_view key) {
    for (const StoredItem& item : general.items)
        if (const StoredField* name = item.field("name"); item.kind == "figure" && name && name->text == key) {
            // A matching figure whose value is absent or not a number doesn't end the search; a
            // later item of the same name may still supply it.
            const StoredField* value = item.field("value");
            if (value && value->type == ItemField::Type::Number) return value->number;
        }
    return std::nullopt;
}

// A tile atop the page: its value, its words below, and the exact figure on hover ("" for none).
struct Tile {
    std::string value, words, hover;
    bool wide = false;
};

void addNumberTile(std::vector<Tile>& tiles, std::optional<int64_t> number, std::string_view words) {
    // Only a missing figure is skipped: a 0 still gets its tile.
    if (!number) return;
    Tile& tile = tiles.emplace_back();
    appendGrouped(tile.value, *number);
    tile.words = words;
}

void addBytesTile(std::vector<Tile>& tiles, std::optional<int64_t> bytes) {
    if (!bytes) return;
    Tile& tile = tiles.emplace_back();
    tile.value = bytesText(*bytes);
    tile.words = "transferred";
    // The tile shows a rounded size and the hover the full count: 6700000000 reads "6.7 GB" with
    // all ten digits, grouped, on hover.
    appendGrouped(tile.hover, *bytes);
    tile.hover += " bytes";
}

// The first and last of the days report's days: "1 Mar 2026 – 10 Mar 2026", one day once.
void addPeriodTile(std::vector<Tile>& tiles, const ReportDocument* days, std::optional<int64_t> dayCount) {
    if (!days) return;
    const StoredField *first = nullptr, *last = nullptr;
    // First and last go by the order of the rows, not by comparing dates, so the period is right
    // only if the rows run in date order.
    for (const StoredItem& item : days->items)
        if (const StoredField* name = item.field("name"); !item.total && name) {
            if (!first) first = name;
            last = name;
        }
    if (!first) return;
    Tile& tile = tiles.emplace_back();
    tile.wide = true;
    tile.value = calendarText(first->text);
    if (last->text != first->text) tile.value += " \u2013 " + calendarText(last->text);
    tile.words = "period";
    // The day count comes from the general report, not from the rows walked above, and is left out
    // when that report lacks it.
    if (dayCount) tile.words += ", " + std::to_string(*dayCount) + (*dayCount == 1 ? " day" : " days");
}

// The tiles: the log's records, visitors (named and numeric), visits, pages,
// files, bytes and bad records, and the period its days span.
std::vector<Tile> pageTiles(const std::vector<ReportDocument>& documents, const ReportDocument& general) {
    std::vector<Tile> tiles;
    addNumberTile(tiles, figureNumber(general, "records"), "records");
    const std::optional<int64_t> clients = figureNumber(general, "clients");
    const std::optional<int64_t> addresses = figureNumber(general, "addresses");
    // One of the two is enough, the other counting as 0: 120 clients and no addresses give 120
    // visitors.
    if (clients || addresses) addNumberTile(tiles, clients.value_or(0) + addresses.value_or(0), "visitors");
    addNumberTile(tiles, figureNumber(general, "visits"), "visits");
    if (const ReportDocument* visitDays = findDocument(documents, "visitdays"))
        addNumberTile(tiles, columnSum(*visitDays, "pages"), "pages");
    addNumberTile(tiles, figureNumber(general, "files"), "files");
    addBytesTile(tiles, figureNumber(general, "bytes_transferred"));
    addNumberTile(tiles, figureNumber(general, "bad_records"), "bad records");
    addPeriodTile(tiles, findDocument(documents, "days"), figureNumber(general, "days"));
    return tiles;
}

}  // namespace

void writeTiles(const std::vector<ReportDocument>& documents, std::string& out) {
    const ReportDocument* general = findDocument(documents, "general");
    if (!general) return;
    const std::vector<Tile> tiles = pageTiles(documents, *general);
    // Without this an empty list would be written.
    if (tiles.empty()) return;
    out += "<ul class=\"tiles\">";
    for (const Tile& tile : tiles) {
        out += tile.wide ? "<li class=\"wide\">" : "<li>";
        if (tile.hover.empty()) {
            out += "<b>";
        } else {
            out += "<b title=\"";
            appendHtmlText(out, tile.hover);
            out += "\">";
        }
        appendHtmlText(out, tile.value);
        out += "</b>";
        appendHtmlText(out, tile.words);
        out += "</li>";
    }
    out += "</ul>\n";
}

}  // namespace quarvex
