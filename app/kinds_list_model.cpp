/*
 * Holds the list's entries as strings and tells the attached views of each change, so that their
 * rows agree with the entries. add picks the row, by lessThan when the list is sorted, and returns
 * it; replace changes an entry where it stands.
 */
#include "app/kinds_list_model.h"

#include <algorithm>

#include "app/report_list_model.h"

namespace quarvex::app {

namespace {

// Folds ASCII letters only. The step through unsigned char makes bytes from 0x80 up sort after the
// letters, also where char is signed.
unsigned char folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

KindsListModel::KindsListModel(bool sorted, QObject* parent) : QAbstractListModel(parent), m_sorted(sorted) {}

int KindsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant KindsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || role != Qt::DisplayRole) return {};
    return displayText(m_entries[index.row()]);
}

bool KindsListModel::lessThan(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return folded(x) < folded(y); });
}

void KindsListModel::clear() {
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int KindsListModel::add(std::string_view text) {
    // An unsorted list appends. A sorted one takes the place before the first greater entry: "b"
    // added to "a", "B", "c" goes to row 2.
    auto at = m_entries.end();
    // Equal entries keep the order of their addition.
    if (m_sorted) at = std::upper_bound(m_entries.begin(), m_entries.end(), text, [](std::string_view t, const std::string& e) {
        return lessThan(t, e);
    });
    const int row = static_cast<int>(at - m_entries.begin());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.insert(at, std::string(text));
    endInsertRows();
    return row;
}

void KindsListModel::replace(int index, std::string_view text) {
    if (index < 0 || index >= count()) return;
    // The row is kept even in a sorted list, so the new text has to sort at the same place for
    // add's binary search to hold.
    m_entries[index] = std::string(text);
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed);
}

}  // namespace quarvex::app
