/*
 * Adds a menu of period commands to the frame and carries them out on the engine state. A change
 * made here goes through apply(), which can push the period in force on m_before, sets or clears
 * the period, marks the counts stale and lets the view show its report, where the recount happens.
 * previousPeriod() pops that stack and applies without pushing, so repeated steps lead to ever
 * older choices. The commands test their own preconditions, because a shortcut can reach them
 * without updateActions() having run.
 */
#include "app/period_menu.h"

#include <QCoreApplication>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <string>

#include "app/captioned_list.h"
#include "app/main_frame.h"
#include "app/period_dialog.h"
#include "app/quarvex_app.h"
#include "app/quarvex_view.h"
#include "app/report_list_model.h"
#include "reports/period.h"
#include "reports/report_table.h"

namespace quarvex::app {

namespace {

// The length of a log date at the start of a days report or tracking line, after its blank.
constexpr size_t kLogDateLength = 11;

// Text and tip arrive untranslated, marked at the call for the string extractor, and are
// translated here when the menu is built. The name is an identifier and stays as given.
QAction* addItem(QMenu* menu, const char* text, const char* name, const char* tip) {
    QAction* action = menu->addAction(QCoreApplication::translate("Period", text));
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(QCoreApplication::translate("Period", tip));
    return action;
}

}  // namespace

// The frame is the parent and deletes this object, so the reference to it stays valid for the
// object's life.
PeriodMenu::PeriodMenu(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
    m_menu = new QMenu(QCoreApplication::translate("Period", "&Period"), frame.menuBar());
    m_menu->setObjectName(QStringLiteral("Period"));
    QMenu* help = frame.menu(QStringLiteral("Help"));
    // A null action as the place to insert before makes Qt append the menu at the end, which
    // covers a frame without a Help menu.
    frame.menuBar()->insertMenu(help ? help->menuAction() : nullptr, m_menu);
    m_choose = addItem(m_menu, QT_TRANSLATE_NOOP("Period", "&Choose Period..."), "choosePeriod", QT_TRANSLATE_NOOP("Period", "Restrict the reports to a period of the log"));
    m_narrow = addItem(m_menu, QT_TRANSLATE_NOOP("Period", "&Narrow to Selected Day"), "narrowToDay",
                       QT_TRANSLATE_NOOP("Period", "Restrict the reports to the day on the selected line"));
    m_previous = addItem(m_menu, QT_TRANSLATE_NOOP("Period", "&Previous Period"), "previousPeriod", QT_TRANSLATE_NOOP("Period", "Return to the period before this one"));
    m_whole = addItem(m_menu, QT_TRANSLATE_NOOP("Period", "&Whole Log"), "wholeLog", QT_TRANSLATE_NOOP("Period", "Show the whole log again"));
    // The day and the way back are a key away, also while the menu is closed.
    m_narrow->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    m_previous->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    frame.addAction(m_narrow);
    frame.addAction(m_previous);
    connect(m_choose, &QAction::triggered, this, &PeriodMenu::choosePeriod);
    connect(m_narrow, &QAction::triggered, this, &PeriodMenu::narrowToSelectedDay);
    connect(m_previous, &QAction::triggered, this, &PeriodMenu::previousPeriod);
    connect(m_whole, &QAction::triggered, this, &PeriodMenu::setWholeLog);
    connect(m_menu, &QMenu::aboutToShow, this, &PeriodMenu::updateActions);
    // Between menus the keys reach the commands, which check for themselves.
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        // updateActions() may have disabled these while the menu was open, and the shortcut of a
        // disabled action does not fire: Ctrl+D would stay dead once a day is selected.
        m_narrow->setEnabled(true);
        m_previous->setEnabled(true);
    });
}

PeriodMenu::Choice PeriodMenu::current() const {
    const Period& period = m_frame.app().engine().period;
    return {period.active, period.from, period.to};
}

void PeriodMenu::apply(const Choice& choice, bool remember) {
    CQuarvexView* view = m_frame.view();
    // Without a log nothing is applied and nothing is remembered.
    if (!view || view->logPath().isEmpty()) return;
    EngineState& state = m_frame.app().engine();
    // The period in force has to be read before the next lines replace it.
    if (remember) m_before.push_back(current());
    if (choice.active) quarvex::setPeriod(state, choice.from, choice.to);
    else clearPeriod(state);
    // Makes showCurrentReport() recount before it runs the report; without it the lines would show
    // the counts of the period before.
    state.countsStale = 1;
    view->showCurrentReport();
    m_frame.setIdleText(choice.active ? QCoreApplication::translate("Period", "Period %1 to %2")
                                            .arg(QString::fromStdString(periodBoundText(choice.from)),
                                                 QString::fromStdString(periodBoundText(choice.to)))
                                      : QString());
    m_frame.setMessageText(QString());
}

void PeriodMenu::setPeriod(int64_t from, int64_t to) { apply({true, from, to}, true); }
void PeriodMenu::setWholeLog() { apply({false, 0, 0}, true); }

void PeriodMenu::previousPeriod() {
    if (m_before.empty()) return;
    // A copy, since pop_back() ends the life of the element that back() refers to. From whole log
    // to day A to day B the stack holds whole log and A: one step back gives A, the next the whole
    // log.
    const Choice before = m_before.back();
    m_before.pop_back();
    apply(before, false);
}

bool PeriodMenu::selectedDay(int32_t& day) const {
    const CQuarvexView* view = m_frame.view();
    if (!view) return false;
    // The days report counts while it is itself on screen, not a history opened from it; a
    // tracking counts whichever report it came from.
    const bool daysReport = !view->modes().historyShown && !view->modes().trackingShown && view->reportNumber() == kDaysReport;
    if (!daysReport && !view->modes().trackingShown) return false;
    const int row = view->reportList()->selectedRow();
    if (row < 0 || row >= view->reportLines().lineCount()) return false;
    const std::string_view line = view->reportLines().text(row);
    // The blank and the date need 12 characters; the date is then taken from index 1 to 11.
    if (line.size() < kLogDateLength + 1) return false;
    // The caller's day is written even when the line gives kNoDay, so it has a meaning just when
    // the result is true.
    day = logDateDay(line.substr(1, kLogDateLength));
    return day != kNoDay;
}

void PeriodMenu::narrowToSelectedDay() {
    int32_t day = 0;
    if (!selectedDay(day)) return;
    // A tracking's rows are days of the summary it came from: show that summary narrowed.
    setPeriod(int64_t{day} * kSecondsPerDay, (int64_t{day} + 1) * kSecondsPerDay);
}

void PeriodMenu::choosePeriod() {
    CQuarvexView* view = m_frame.view();
    if (!view || view->logPath().isEmpty()) return;
    PeriodDialog dialog(m_frame.app().engine(), &m_frame);
    if (dialog.exec() != QDialog::Accepted) return;
    // Asked first, because the dialog also has times for the whole log, and passing those on would
    // make an active period of it. An empty or reversed range changes nothing.
    if (dialog.wholeLog()) setWholeLog();
    else if (dialog.to() > dialog.from()) setPeriod(dialog.from(), dialog.to());
}

void PeriodMenu::updateActions() {
    const CQuarvexView* view = m_frame.view();
    const bool loaded = view && !view->logPath().isEmpty() && view->listsShown();
    int32_t day = 0;
    m_choose->setEnabled(loaded);
    // The day itself is not used here, just whether the line has one.
    m_narrow->setEnabled(loaded && selectedDay(day));
    m_previous->setEnabled(loaded && !m_before.empty());
    m_whole->setEnabled(loaded && current().active);
}

}  // namespace quarvex::app
