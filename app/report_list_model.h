// The lines of the report list with their tags. Lines are kept as the bytes
// the reports wrote, in one text pool, so that a history of 30,000 lines or a
// summary of a huge log costs a few bytes of bookkeeping per line.
#pragma once

#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvex::app {

// Display text of report bytes: UTF-8 when the bytes are valid UTF-8, else Latin-1.
QString displayText(std::string_view bytes);

class ReportListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kTagRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Editing. Appended lines are announced to the views in batches by
    // publish(), so that a report of many lines does not notify per line.
    void clear();
    void append(std::string_view text, int32_t tag);
    void replace(int index, std::string_view text);
    void remove(int index);
    void publish();

    // All lines, published or not.
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    std::string_view text(int index) const;
    int32_t tag(int index) const;
    // Lines that hold `needle`, letters A-Z matched in either case: how many
    // there are, and the 1-based place of line `row` among them (0: it holds none).
    struct Matches {
        int total = 0;
        int place = 0;
    };
    Matches matches(std::string_view needle, int row) const;
    // Line `index` holds `needle`, letters A-Z matched in either case.
    bool lineHolds(int index, std::string_view needle) const;
    // The first line from `from` on, going round past the end, that holds `needle`; -1 when none.
    int findFrom(std::string_view needle, int from) const;
    // Bytes of the longest line since the last clear.
    size_t widestLine() const { return m_widest; }

private:
    struct Line {
        uint64_t offset;
        uint32_t length;
        int32_t tag;
    };
    void store(Line& line, std::string_view text);

    std::vector<Line> m_lines;
    std::string m_pool;
    int m_published = 0;
    size_t m_widest = 0;
};

}  // namespace quarvex::app
