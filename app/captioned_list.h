// A list with a caption bar and a border, standing in for a list box created
// with a caption. SelectList tells apart what the user does (a click, a key, a
// double click) from what the program does to the selection: only the user's
// actions are reported, as a list box reports only those.
#pragma once

#include <QFrame>
#include <QListView>

class QLabel;

namespace quarvex::app {

class ListBoxDelegate;

class SelectList final : public QListView {
    Q_OBJECT
public:
    explicit SelectList(QWidget* parent = nullptr);

    ListBoxDelegate* rowDelegate() const { return m_delegate; }
    // Also keeps the delegate's measures of the rows up to date.
    void setModel(QAbstractItemModel* model) override;

    int count() const;
    // The selected row (the current one of several), -1 when none.
    int selectedRow() const;
    // Every selected row, in order.
    QList<int> selectedRows() const;
    // Selects a row (scrolling it into view); -1 or a row out of range clears the selection.
    void selectRow(int row);
    // The first visible row (0 for an empty list), and scrolling a row to the
    // top; -1 (no saved row) scrolls to the first row.
    int topRow();
    void setTopRow(int row);
    // Lays out pending rows now, so positions and scroll ranges are current.
    void layoutNow();
    // The rectangle of a row in viewport coordinates.
    QRect rowRect(int row);
    // The row under a viewport point, -1 when none.
    int rowAt(const QPoint& point);

signals:
    // The user selected a row (also by clicking the selected row again).
    void userSelected(int row);
    // A double click, or Enter on a selected row.
    void userDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void measureRows(int first, int last);
    void remeasure();

    ListBoxDelegate* m_delegate;
};

class CaptionedList final : public QFrame {
    Q_OBJECT
public:
    explicit CaptionedList(QWidget* parent = nullptr);

    SelectList* list() const { return m_list; }
    QLabel* captionLabel() const { return m_caption; }
    void setCaption(const QString& text);
    QString caption() const;
    // Height of the caption bar.
    void setCaptionHeight(int pixels);
    int captionHeight() const;
    // A header between the caption bar and the list, shown while `shown`.
    void setHeader(QWidget* header);
    void showHeader(bool shown);
    QWidget* header() const { return m_header; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    QLabel* m_caption;
    SelectList* m_list;
    QWidget* m_header = nullptr;
    int m_captionHeight = 18;
};

}  // namespace quarvex::app
