/*
 * Appends one report to a string as a JSON object, straight from the document's items and with no
 * tree in between. writeJson goes over the items twice: rows go into the "items" array, then
 * appendTotal merges the totals into one object. Keys and texts pass through appendJsonString, so
 * the log's raw bytes cannot break the JSON.
 */
#include "output/json_writer.h"

#include <cstdio>

#include "output/utf8.h"

namespace quarvex {

namespace {

void appendEscape(std::string& out, unsigned value) {
    // The escape is six characters and a closing null, which fits since callers pass a single
    // byte's value.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", value);
    out += escape;
}

void appendKey(std::string& out, std::string_view key) {
    appendJsonString(out, key);
    out += ':';
}

// "key":"text" and the character after the member.
void appendTextMember(std::string& out, std::string_view key, std::string_view text, char after) {
    appendKey(out, key);
    appendJsonString(out, text);
    out += after;
}

// The members of an item, each after a comma but the first of `first`.
void appendMembers(std::string& out, const StoredItem& item, bool& first) {
    for (const StoredField& f : item.fields) {
        if (!first) out += ',';
        first = false;
        appendKey(out, f.key);
        switch (f.type) {
            case ItemField::Type::Text: appendJsonString(out, f.text); break;
            case ItemField::Type::Number: out += std::to_string(f.number); break;
            case ItemField::Type::Absent: out += "null"; break;
            case ItemField::Type::Flag: out += f.number ? "true" : "false"; break;
        }
    }
}

void appendFields(std::string& out, const StoredItem& item) {
    out += '{';
    appendKey(out, "kind");
    appendJsonString(out, item.kind);
    // The kind is already written, so even the first field needs a comma before it.
    bool first = false;
    appendMembers(out, item, first);
    out += '}';
}

// Every total the report gave, as one object: a footer of several lines
// (the robots' share beside the summary's) gives several.
void appendTotal(std::string& out, const ReportDocument& document) {
    // `first` lives across all totals, so the second one's fields continue the same object after a
    // comma.
    bool any = false, first = true;
    for (const StoredItem& item : document.items) {
        if (!item.total) continue;
        if (!any) out += '{';
        any = true;
        appendMembers(out, item, first);
    }
    out += any ? "}" : "null";
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = utf8Length(text, i);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || length == 0) {
            appendEscape(out, c);
        } else {
            out.append(text.substr(i, length));
        }
        // A byte that starts no sequence is passed alone, so valid text right after it is still
        // recognised.
        i += length == 0 ? 1 : length;
    }
    out += '"';
}

void writeJson(const ReportDocument& document, std::string& out) {
    out += '{';
    appendTextMember(out, "report", document.report, ',');
    appendTextMember(out, "title", document.title, ',');
    appendTextMember(out, "unit", document.unit, ',');
    appendKey(out, "filter");
    out += document.filterOn ? "true," : "false,";
    appendKey(out, "period");
    // Only `from` decides whether there is a period; `to` is then written as it stands.
    if (document.from.empty()) {
        out += "null";
    } else {
        out += '{';
        appendTextMember(out, "from", document.from, ',');
        appendTextMember(out, "to", document.to, '}');
    }
    out += ",\n";
    appendKey(out, "items");
    out += "[\n";
    bool first = true;
    for (const StoredItem& item : document.items) {
        if (item.total) continue;
        if (!first) out += ",\n";
        first = false;
        appendFields(out, item);
    }
    out += "],\n";
    appendKey(out, "total");
    appendTotal(out, document);
    out += "}\n";
}

}  // namespace quarvex
