// The period dialog: from and to pickers set to the log's first and last
// day, and the presets "Whole log", "Last day", "Last 7 days", "This month"
// and "Last month" (the calendar month of the log's last day and the one
// before, within the log) and "A day of the list". Times are the log's own clock, shown as they stand in its lines.
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QDateTimeEdit;

namespace quarvex {
struct EngineState;
}

namespace quarvex::app {

class PeriodDialog final : public QDialog {
    Q_OBJECT
public:
    enum Preset : int { kWholeLog, kLastDay, kLastWeek, kThisMonth, kLastMonth, kListedDay, kCustom };

    PeriodDialog(const EngineState& state, QWidget* parent = nullptr);

    // What the user chose: the whole log, or [from(), to()) in seconds.
    bool wholeLog() const;
    int64_t from() const;
    int64_t to() const;

    void choosePreset(int preset);
    void chooseDay(int index);
    QComboBox* presets() const { return m_presets; }
    QComboBox* days() const { return m_days; }
    QDateTimeEdit* fromEdit() const { return m_from; }
    QDateTimeEdit* toEdit() const { return m_to; }

private:
    void setRange(int64_t from, int64_t to);
    // The start of day `day`, or of the log's first day when that is later.
    int64_t logStart(int32_t day) const;

    QComboBox* m_presets;
    QComboBox* m_days;
    QDateTimeEdit* m_from;
    QDateTimeEdit* m_to;
    int32_t m_firstDay = 0;
    int32_t m_lastDay = 0;
    bool m_setting = false;
};

}  // namespace quarvex::app
