// The one output interface of the engine and the reports: report lines with
// tags, sub-kinds list entries and the progress position. The front ends bind
// an implementation; nothing below it knows a window.
#pragma once

#include <cstdint>

namespace quarvex {

// One field of a structured report item: a text, a number, or nothing (a
// value the record does not have). The key is a static text.
struct ItemField {
    enum class Type : int8_t { Text, Number, Absent, Flag };
    const char* key;
    Type type;
    const char* text;
    int64_t number;
};

constexpr ItemField textField(const char* key, const char* text) {
    return {key, ItemField::Type::Text, text, 0};
}
constexpr ItemField numberField(const char* key, int64_t number) {
    return {key, ItemField::Type::Number, nullptr, number};
}
constexpr ItemField absentField(const char* key) { return {key, ItemField::Type::Absent, nullptr, 0}; }
// A yes or no: JSON true or false, 1 or 0 where a table shows it.
constexpr ItemField flagField(const char* key, bool flag) { return {key, ItemField::Type::Flag, nullptr, flag ? 1 : 0}; }

// A report item in structured form, given beside the text lines that show
// it: full names and raw numbers for the machine-readable outputs. A total
// describes the whole report rather than being one of its rows. The kind is
// a static text.
struct ReportItem {
    const char* kind;
    const ItemField* fields;
    int fieldCount;
    bool total;
    // A figure's name and unit in the words of its report line, for a page
    // that shows it to a reader; none when the item has no such line.
    const char* words = nullptr;
    const char* unit = nullptr;
};

class ReportSink {
public:
    virtual ~ReportSink() = default;

    // Report list.
    virtual void clearReport() = 0;
    virtual void addLine(const char* text) = 0;
    virtual void addTaggedLine(const char* text, int32_t tag) = 0;
    // Replaces the text of line `index` (0-based); the line's tag becomes 0.
    virtual void replaceLine(int index, const char* text) = 0;
    // Shows the current content at once while the writer goes on.
    virtual void repaint() = 0;

    // The structured form of the item the last lines showed; dropped unless
    // the sink writes a machine-readable output.
    virtual void addItem(const ReportItem&) {}

    // Sub-kinds list: entries "name\tnumber".
    virtual void clearKinds() = 0;
    virtual void addKind(const char* text) = 0;

    // Progress bar position (0..100, above 100 shows full).
    virtual void setProgress(int position) = 0;
};

// A sink that drops everything; the engine's default until a front end binds one.
class NullSink final : public ReportSink {
public:
    void clearReport() override {}
    void addLine(const char*) override {}
    void addTaggedLine(const char*, int32_t) override {}
    void replaceLine(int, const char*) override {}
    void repaint() override {}
    void clearKinds() override {}
    void addKind(const char*) override {}
    void setProgress(int) override {}
};

}  // namespace quarvex
