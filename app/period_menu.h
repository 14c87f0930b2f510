// The Period menu: choose a period in the period dialog, narrow to the day on
// the selected line of the days report or of a tracking, go back to the
// period before, or return to the whole log. A change recounts by a walk of
// the history and shows the report again; the log is not read again.
#pragma once

#include <QObject>

#include <cstdint>
#include <vector>

class QAction;
class QMenu;

namespace quarvex::app {

class CMainFrame;

class PeriodMenu final : public QObject {
    Q_OBJECT
public:
    explicit PeriodMenu(CMainFrame& frame);

    // Applies a period ([from, to) in seconds of the log's clock) or the whole
    // log, keeping the one before for Previous Period.
    void setPeriod(int64_t from, int64_t to);
    void setWholeLog();
    // The day on the selected report line; false when the line shows none.
    bool selectedDay(int32_t& day) const;
    void narrowToSelectedDay();
    void previousPeriod();
    void choosePeriod();

    QMenu* menu() const { return m_menu; }
    QAction* chooseAction() const { return m_choose; }
    // Enables the items by the state of the view.
    void updateActions();

private:
    struct Choice {
        bool active;
        int64_t from, to;
    };
    Choice current() const;
    void apply(const Choice& choice, bool remember);

    CMainFrame& m_frame;
    QMenu* m_menu;
    QAction* m_choose;
    QAction* m_narrow;
    QAction* m_previous;
    QAction* m_whole;
    std::vector<Choice> m_before;
};

}  // namespace quarvex::app
