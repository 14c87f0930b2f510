// The bar below the report that Find opens: the text to find, how many
// lines of the report hold it, and a button that hides the bar. Enter and F3
// go to the next line with the text; Escape hides the bar. "Only matching
// lines" narrows the report to the lines that hold the text as it is typed.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quarvex::app {

class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    QLineEdit* edit() const { return m_edit; }
    QCheckBox* onlyMatchingBox() const { return m_only; }
    bool onlyMatching() const;
    // Shows the bar with its text selected, ready for typing.
    void open();
    // "3 of 12 lines", "No line holds the text", or nothing for an empty text.
    void showMatches(int current, int total);

signals:
    void textEdited(const QString& text);
    void findNext();
    void closed();
    void onlyMatchingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_edit;
    QLabel* m_matches;
    QCheckBox* m_only;
};

}  // namespace quarvex::app
