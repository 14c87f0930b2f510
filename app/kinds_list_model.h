// Entries "name\tnumber" of the report kinds list and the sub-kinds list.
// The sub-kinds list keeps its entries sorted, as a sorted list box would.
#pragma once

#include <QAbstractListModel>

#include <string>
#include <string_view>
#include <vector>

namespace quarvex::app {

class KindsListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit KindsListModel(bool sorted, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void clear();
    // Returns the index the entry went to.
    int add(std::string_view text);
    void replace(int index, std::string_view text);

    int count() const { return static_cast<int>(m_entries.size()); }
    const std::string& entry(int index) const { return m_entries[index]; }

    // The order of a sorted list: bytes compared unsigned, A-Z folded to a-z.
    static bool lessThan(std::string_view a, std::string_view b);

private:
    bool m_sorted;
    std::vector<std::string> m_entries;
};

}  // namespace quarvex::app
