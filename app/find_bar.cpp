/*
 * Builds a one-row search bar and turns what the user does in it into signals; the search itself
 * is left to whoever connects to them. Typing emits textEdited, Return emits findNext, the check
 * box emits onlyMatchingChanged, and hiding through the button or Escape emits closed. The counts
 * come back in through showMatches, which reads the edit's current text to choose its wording.
 */
#include "app/find_bar.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace quarvex::app {

FindBar::FindBar(QWidget* parent)
    : QWidget(parent),
      m_edit(new QLineEdit(this)),
      m_matches(new QLabel(this)),
      m_only(new QCheckBox(QCoreApplication::translate("Find", "&Only matching lines"), this)) {
    setObjectName(QStringLiteral("findBar"));
    m_edit->setObjectName(QStringLiteral("findText"));
    m_edit->setClearButtonEnabled(true);
    m_matches->setObjectName(QStringLiteral("findMatches"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("findClose"));
    close->setText(QCoreApplication::translate("Find", "Close"));
    close->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->addWidget(new QLabel(QCoreApplication::translate("Find", "Find:"), this));
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_matches);
    m_only->setObjectName(QStringLiteral("onlyMatching"));
    layout->addWidget(m_only);
    layout->addWidget(close);
    connect(m_only, &QCheckBox::toggled, this, &FindBar::onlyMatchingChanged);
    // QLineEdit's textEdited reports the user's changes but not setText, so code that fills the
    // edit starts no search by itself.
    connect(m_edit, &QLineEdit::textEdited, this, &FindBar::textEdited);
    connect(m_edit, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

QString FindBar::text() const { return m_edit->text(); }

bool FindBar::onlyMatching() const { return m_only->isChecked(); }

void FindBar::open() {
    show();
    m_edit->setFocus();
    m_edit->selectAll();
}

void FindBar::showMatches(int current, int total) {
    // The empty text is tested before the total, so an unused bar shows nothing rather than a
    // failed search. A negative current means that no line is the current one: (-1, 12) gives "12
    // lines", (3, 12) gives "3 of 12 lines". The number is printed as it comes, with nothing
    // added.
    if (m_edit->text().isEmpty()) m_matches->clear();
    else if (total == 0) m_matches->setText(QCoreApplication::translate("Find", "No line holds the text"));
    else if (current < 0) m_matches->setText(QCoreApplication::translate("Find", "%1 lines").arg(total));
    else m_matches->setText(QCoreApplication::translate("Find", "%1 of %2 lines").arg(current).arg(total));
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    // Keys that the focused child ignores arrive here; the base class leaves them ignored, so that
    // they can travel on to the parent.
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    hide();
    emit closed();
}

}  // namespace quarvex::app
