/*
 * Keeps report lines as slices of one growing byte pool and shows them to Qt views as a flat list.
 * Two counts matter: lineCount() covers every stored line, while m_published is the leading part
 * the views know as rows. append() only stores; publish() announces what has gathered since. The
 * searches run over published rows, whereas text(), tag() and lineHolds() reach unpublished lines
 * too.
 */
#include "app/report_list_model.h"

#include <QByteArrayView>

#include <algorithm>

namespace quarvex::app {

QString displayText(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The choice is made for the whole line: one byte that breaks UTF-8 turns all of it to
    // Latin-1, so that no byte is lost to a replacement character.
    return view.isValidUtf8() ? QString::fromUtf8(view) : QString::fromLatin1(view);
}

int ReportListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_published;
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_published) return {};
    switch (role) {
        case Qt::DisplayRole: return displayText(text(index.row()));
        case kTagRole: return tag(index.row());
        default: return {};
    }
}

void ReportListModel::clear() {
    beginResetModel();
    m_lines.clear();
    m_pool.clear();
    m_published = 0;
    m_widest = 0;
    endResetModel();
}

void ReportListModel::store(Line& line, std::string_view text) {
    line.offset = m_pool.size();
    line.length = static_cast<uint32_t>(text.size());
    m_pool.append(text);
    m_widest = std::max(m_widest, text.size());
}

void ReportListModel::append(std::string_view text, int32_t tag) {
    Line line{0, 0, tag};
    store(line, text);
    m_lines.push_back(line);
}

void ReportListModel::replace(int index, std::string_view text) {
    if (index < 0 || index >= lineCount()) return;
    // The old text stays in the pool until the next clear: a history replaces one line.
    store(m_lines[index], text);
    m_lines[index].tag = 0;
    // A line not yet published has no row in the views, so there is nothing to announce.
    if (index < m_published) {
        const QModelIndex changed = this->index(index);
        emit dataChanged(changed, changed);
    }
}

void ReportListModel::remove(int index) {
    if (index < 0 || index >= lineCount()) return;
    const bool published = index < m_published;
    if (published) beginRemoveRows(QModelIndex(), index, index);
    m_lines.erase(m_lines.begin() + index);
    if (published) {
        // The count must drop before endRemoveRows(), because views may ask for rowCount() during
        // that call.
        --m_published;
        endRemoveRows();
    }
}

void ReportListModel::publish() {
    const int total = lineCount();
    if (total == m_published) return;
    // With 100 rows published and 350 lines stored, this announces rows 100 to 349. The early
    // return above matters, as Qt does not accept an empty range.
    beginInsertRows(QModelIndex(), m_published, total - 1);
    m_published = total;
    endInsertRows();
}

namespace {

unsigned char foldedByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool holds(std::string_view text, std::string_view needle) {
    // Bytes outside A-Z must match exactly, accented letters included. An empty needle is found in
    // any non-empty text, which is why matches() and findFrom() turn it away first.
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                       [](char a, char b) { return foldedByte(a) == foldedByte(b); }) != text.end();
}

}  // namespace

bool ReportListModel::lineHolds(int index, std::string_view needle) const { return holds(text(index), needle); }

ReportListModel::Matches ReportListModel::matches(std::string_view needle, int row) const {
    Matches result;
    if (needle.empty()) return result;
    for (int i = 0; i < m_published; ++i) {
        if (!holds(text(i), needle)) continue;
        ++result.total;
        // With hits in rows 3, 8 and 12 and `row` 8, the place is 2 and the total ends at 3.
        if (i == row) result.place = result.total;
    }
    return result;
}

int ReportListModel::findFrom(std::string_view needle, int from) const {
    if (needle.empty() || m_published == 0) return -1;
    const int start = from < 0 || from >= m_published ? 0 : from;
    for (int n = 0; n < m_published; ++n) {
        // With 10 rows and `from` 7 the order is 7, 8, 9, 0 to 6. The starting row is tested too,
        // so a search for the next hit passes the current row plus one.
        const int row = (start + n) % m_published;
        if (holds(text(row), needle)) return row;
    }
    return -1;
}

std::string_view ReportListModel::text(int index) const {
    const Line& line = m_lines[index];
    // The view points into the pool, so a later append(), replace() or clear() can invalidate it.
    // The index is not checked.
    return std::string_view(m_pool).substr(line.offset, line.length);
}

int32_t ReportListModel::tag(int index) const { return m_lines[index].tag; }

}  // namespace quarvex::app
