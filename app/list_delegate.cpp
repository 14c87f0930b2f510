/*
 * Draws list rows with an optional second column and works out where that column starts. The tab
 * stop has to be set before the rows go through measureRow, which only widens the two maxima until
 * forgetRows resets them. column turns these into a position for a given row width; paint and
 * isCut both use it, so the names drawn with an ellipsis are the ones whose tooltip shows the
 * whole entry.
 */
#include "app/list_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace quarvex::app {

namespace {

// The gap a tab leaves at least between a name and its number.
int gap(const QFontMetrics& metrics) { return metrics.horizontalAdvance(QLatin1Char(' ')); }

}  // namespace

int ListBoxDelegate::rowHeight(const QFont& font) { return QFontMetrics(font).height(); }

void ListBoxDelegate::forgetRows() { m_widestName = m_widestNumber = 0; }

void ListBoxDelegate::measureRow(const QString& text, const QFont& font) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // A row without a tab has no column and leaves the maxima alone, as does every row while the
    // tab stop is 0.
    if (m_tabStop <= 0 || tab < 0) return;
    const QFontMetrics metrics(font);
    m_widestName = qMax(m_widestName, metrics.horizontalAdvance(text.left(tab)) + gap(metrics));
    m_widestNumber = qMax(m_widestNumber, metrics.horizontalAdvance(text.mid(tab + 1)));
}

int ListBoxDelegate::column(int rowWidth) const {
    const int wanted = qMax(m_tabStop, m_widestName);
    // The numbers stay inside the row; names give way first.
    const int room = rowWidth - kMargin - m_widestNumber;
    // With a tab stop of 100, a widest name of 120 and a widest number of 30, a row of 200 pixels
    // has room for 168 and the column starts at 120. At 130 pixels the room is 98, and so is the
    // column. The floor of 0 serves rows too narrow even for their numbers.
    return qMax(0, qMin(wanted, room));
}

bool ListBoxDelegate::isCut(const QString& text, int rowWidth, const QFont& font) const {
    const qsizetype tab = m_tabStop > 0 ? text.indexOf(QLatin1Char('\t')) : -1;
    if (tab < 0) return false;
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(text.left(tab)) + gap(metrics) > column(rowWidth);
}

void ListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled
                                           ? (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
                                           : QPalette::Disabled;
    // The view paints its rows with one painter, so the pen and font set here must not reach the
    // next row.
    painter->save();
    if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    QRect textRect = option.rect.adjusted(kMargin, 0, 0, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const qsizetype tab = m_tabStop > 0 ? text.indexOf(QLatin1Char('\t')) : -1;
    if (tab < 0) {
        painter->drawText(textRect, flags | Qt::TextExpandTabs, text);
    } else {
        const QFontMetrics metrics(option.font);
        const int at = column(option.rect.width());
        // The name gets the column less one blank, so that even a cut name keeps its distance from
        // the number.
        painter->drawText(textRect, flags, metrics.elidedText(text.left(tab), Qt::ElideRight, at - gap(metrics)));
        // Only the first tab makes the column; later ones are expanded as ordinary tabs.
        painter->drawText(textRect.adjusted(at, 0, 0, 0), flags | Qt::TextExpandTabs, text.mid(tab + 1));
    }
    painter->restore();
}

QSize ListBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    // m_widestRow lets a short row ask for the width of the longest one, so that the result does
    // not hang on which row the view measures.
    const int width = qMax(metrics.horizontalAdvance(text), m_widestRow * metrics.horizontalAdvance(QLatin1Char('0')));
    return QSize(width + m_tabStop + 2 * kMargin, metrics.height());
}

bool ListBoxDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    // Nothing is cut here: a tooltip left over from another row goes away, and the event still
    // counts as handled.
    if (!isCut(text, option.rect.width(), option.font)) {
        QToolTip::hideText();
        return true;
    }
    QString whole = text;
    // Tied to the row's rectangle, the tooltip closes when the pointer leaves the row.
    QToolTip::showText(event->globalPos(), whole.replace(QLatin1Char('\t'), QStringLiteral("  ")), view->viewport(),
                       option.rect);
    return true;
}

}  // namespace quarvex::app
