/*
 * Implements a list view that reports only the user's actions, and a frame that puts a caption bar
 * and an optional header above it. SelectList compares the selected row before and after an input
 * event and emits its signals from the event handlers, so selectRow() called by the program stays
 * silent. It also feeds row texts to its delegate for measuring whenever the model changes.
 * CaptionedList uses no layout object: each change of size, caption height or header ends in
 * placeChildren().
 */
#include "app/captioned_list.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

#include "app/list_delegate.h"

namespace quarvex::app {

SelectList::SelectList(QWidget* parent) : QListView(parent), m_delegate(new ListBoxDelegate(this)) {
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
}

void SelectList::setModel(QAbstractItemModel* model) {
    // Cuts the old model off, or its later changes would be measured as rows of the new one.
    if (this->model()) disconnect(this->model(), nullptr, this, nullptr);
    QListView::setModel(model);
    // Comes after the base call, since remeasure() reads the rows through model().
    remeasure();
    if (!model) return;
    // Rows come one at a time: each is measured once, as it arrives.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { measureRows(first, last); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { measureRows(from.row(), to.row()); });
    connect(model, &QAbstractItemModel::modelReset, this, &SelectList::remeasure);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &SelectList::remeasure);
}

void SelectList::measureRows(int first, int last) {
    // Without a tab stop no row is measured.
    if (m_delegate->tabStop() <= 0) return;
    for (int row = first; row <= last; ++row)
        m_delegate->measureRow(model()->index(row, 0).data(Qt::DisplayRole).toString(), font());
    viewport()->update();
}

// Used after a reset or a removal, when the old measures may come from rows that are gone. An
// empty model gives the range 0 to -1, which measures nothing.
void SelectList::remeasure() {
    m_delegate->forgetRows();
    if (model()) measureRows(0, count() - 1);
}

int SelectList::count() const { return model() ? model()->rowCount() : 0; }

int SelectList::selectedRow() const {
    if (!selectionModel()) return -1;
    // Of several selected rows (Select All, a shift click) the current one counts.
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isSelected(current)) return current.row();
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QList<int> SelectList::selectedRows() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows << index.row();
    // The selection model lists indexes in no promised order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SelectList::selectRow(int row) {
    if (!selectionModel()) return;
    // Rows just added may not be laid out yet, and making the row current scrolls to it.
    layoutNow();
    if (row < 0 || row >= count()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

int SelectList::topRow() {
    layoutNow();
    if (count() == 0) return 0;
    // With scrolling per item the scroll bar counts rows, not pixels: a value of 12 means that row
    // 12 is on top.
    return verticalScrollBar()->value();
}

void SelectList::setTopRow(int row) {
    layoutNow();
    // A row past the end leaves the scroll position alone. A row near the end stops at the scroll
    // bar's maximum: with 100 rows and room for 20, asking for 95 shows the list from row 80.
    if (row >= count()) return;
    verticalScrollBar()->setValue(qMax(row, 0));
}

// Qt puts off the layout after rows change; the position methods call this first so as not to work
// with old geometry.
void SelectList::layoutNow() { executeDelayedItemsLayout(); }

QRect SelectList::rowRect(int row) {
    layoutNow();
    if (row < 0 || row >= count()) return {};
    return visualRect(model()->index(row, 0));
}

int SelectList::rowAt(const QPoint& point) {
    layoutNow();
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void SelectList::mousePressEvent(QMouseEvent* event) {
    // A list box leaves its selection alone on a right click; the view's
    // pop-up menu selects the line itself.
    // Nor does a click below the last line change it.
    const int row = rowAt(event->position().toPoint());
    // An ignored event goes on to the parent widget.
    if (event->button() != Qt::LeftButton || row < 0) {
        event->ignore();
        return;
    }
    QListView::mousePressEvent(event);
    emit userSelected(row);
}

// Dragging with the left button moves the selection; each new row is reported once, not each mouse
// movement.
void SelectList::mouseMoveEvent(QMouseEvent* event) {
    const int before = selectedRow();
    QListView::mouseMoveEvent(event);
    const int after = selectedRow();
    if ((event->buttons() & Qt::LeftButton) && after >= 0 && after != before) emit userSelected(after);
}

void SelectList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
    emit userDoubleClicked();
}

void SelectList::keyPressEvent(QKeyEvent* event) {
    // Enter on a line does what a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selectedRow() >= 0) {
        emit userDoubleClicked();
        return;
    }
    // Comparing the rows reports arrow keys, paging and type-ahead alike, and stays silent for a
    // key that moves nothing, such as Down on the last line.
    const int before = selectedRow();
    QListView::keyPressEvent(event);
    const int after = selectedRow();
    if (after >= 0 && after != before) emit userSelected(after);
}

CaptionedList::CaptionedList(QWidget* parent)
    : QFrame(parent), m_caption(new QLabel(this)), m_list(new SelectList(this)) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAutoFillBackground(true);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_caption->setIndent(4);
    // Setting the active colours without naming a group applies them to all groups, so the bar
    // keeps its look when the window is inactive.
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Active, QPalette::HighlightedText));
    m_caption->setPalette(palette);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    // Focus given to the frame goes to the list, where the keys are handled.
    setFocusProxy(m_list);
}

void CaptionedList::setCaption(const QString& text) {
    m_caption->setText(text);
    m_caption->setToolTip(text);
}

QString CaptionedList::caption() const { return m_caption->text(); }

void CaptionedList::setCaptionHeight(int pixels) {
    m_captionHeight = pixels;
    placeChildren();
}

int CaptionedList::captionHeight() const { return m_captionHeight; }

void CaptionedList::setHeader(QWidget* header) {
    m_header = header;
    header->setParent(this);
    // The header stays hidden until showHeader(true).
    header->hide();
    placeChildren();
}

void CaptionedList::showHeader(bool shown) {
    // isVisibleTo() tells the header's own state even while the frame is not on screen yet;
    // isVisible() would be false then.
    if (!m_header || m_header->isVisibleTo(this) == shown) return;
    m_header->setVisible(shown);
    placeChildren();
}

void CaptionedList::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeChildren();
}

void CaptionedList::placeChildren() {
    const QRect inner = contentsRect();
    m_caption->setGeometry(inner.left(), inner.top(), inner.width(), m_captionHeight);
    int top = inner.top() + m_captionHeight;
    if (m_header && m_header->isVisibleTo(this)) {
        const int height = m_header->sizeHint().height();
        m_header->setGeometry(inner.left(), top, inner.width(), height);
        top += height;
    }
    // QRect::bottom() is the last row of pixels, hence the + 1. For an inner area with top 2 and
    // height 200, bottom is 201; below an 18-pixel caption the list starts at 20 and gets 182
    // pixels. In a very low frame the height stops at 0.
    m_list->setGeometry(inner.left(), top, inner.width(), qMax(0, inner.bottom() + 1 - top));
}

}  // namespace quarvex::app
