/*
 * Turns a preset, a listed day or two hand-set times into a half-open range of seconds. The ranges
 * the code chooses go through setRange, which raises m_setting so that the edits' change signal
 * leaves the preset alone; a change by the user switches the preset to Custom. The preset box is
 * thus the record of how the range came about, and wholeLog() reads it instead of comparing times.
 * Days count from the epoch and become seconds by kSecondsPerDay.
 */
#include "app/period_dialog.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>

#include "reports/engine_state.h"
#include "reports/period.h"

namespace quarvex::app {

namespace {

// The log's clock has no zone: its seconds are shown as UTC, which has no
// daylight-saving gaps.
QDateTime clockTime(int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

}  // namespace

PeriodDialog::PeriodDialog(const EngineState& state, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("Period", "Period"));
    setObjectName(QStringLiteral("periodDialog"));
    m_firstDay = firstLogDay(state);
    m_lastDay = lastLogDay(state);
    // Without a dated day both bounds become day 0, so the edits still get a valid range: the one
    // day from 1970-01-01.
    if (m_firstDay == kNoDay) m_firstDay = m_lastDay = 0;

    m_presets = new QComboBox(this);
    m_presets->addItems({QCoreApplication::translate("Period", "Whole log"), QCoreApplication::translate("Period", "Last day"),
                         QCoreApplication::translate("Period", "Last 7 days"), QCoreApplication::translate("Period", "This month"),
                         QCoreApplication::translate("Period", "Last month"), QCoreApplication::translate("Period", "A day of the list"),
                         QCoreApplication::translate("Period", "Custom")});
    m_days = new QComboBox(this);
    // The days in the order of the days report.
    for (int32_t s = state.symbols.firstHour; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        // Symbols of another kind and names that give no day are left out. The day number goes
        // along as item data, which chooseDay reads back.
        const int32_t day = symbol.kind == kDate ? logDateDay(symbol.name) : kNoDay;
        if (day != kNoDay) m_days->addItem(QString::fromLatin1(symbol.name), day);
    }
    m_from = new QDateTimeEdit(this);
    m_to = new QDateTimeEdit(this);
    for (QDateTimeEdit* edit : {m_from, m_to}) {
        edit->setTimeSpec(Qt::UTC);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        edit->setCalendarPopup(true);
        // The upper limit is the midnight after the last day, as To is not included: with last day
        // 19000 it is the start of day 19001.
        edit->setDateTimeRange(clockTime(int64_t{m_firstDay} * kSecondsPerDay),
                               clockTime((int64_t{m_lastDay} + 1) * kSecondsPerDay));
        // Connected after the range is set, so a start value moved into the range does not reach
        // the lambda.
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (!m_setting) m_presets->setCurrentIndex(kCustom);
        });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QCoreApplication::translate("Period", "&Preset:"), m_presets);
    form->addRow(QCoreApplication::translate("Period", "&Day:"), m_days);
    form->addRow(QCoreApplication::translate("Period", "&From:"), m_from);
    form->addRow(QCoreApplication::translate("Period", "&To (not included):"), m_to);
    form->addRow(buttons);

    // activated comes from the user's choice, not from setCurrentIndex, so index changes made in
    // code do not call these slots again.
    connect(m_presets, &QComboBox::activated, this, &PeriodDialog::choosePreset);
    connect(m_days, &QComboBox::activated, this, &PeriodDialog::chooseDay);
    // A period in force is shown as Custom, even where its bounds equal those of a preset.
    if (state.period.active) {
        setRange(state.period.from, state.period.to);
        m_presets->setCurrentIndex(kCustom);
    } else {
        choosePreset(kWholeLog);
    }
}

// The edits signal from within setDateTime, so the flag has to stay up over both calls.
void PeriodDialog::setRange(int64_t from, int64_t to) {
    m_setting = true;
    m_from->setDateTime(clockTime(from));
    m_to->setDateTime(clockTime(to));
    m_setting = false;
}

int64_t PeriodDialog::logStart(int32_t day) const {
    return std::max(day, m_firstDay) * kSecondsPerDay;
}

void PeriodDialog::choosePreset(int preset) {
    m_presets->setCurrentIndex(preset);
    m_days->setEnabled(preset == kListedDay);
    const int64_t end = (int64_t{m_lastDay} + 1) * kSecondsPerDay;
    switch (preset) {
        case kWholeLog: setRange(int64_t{m_firstDay} * kSecondsPerDay, end); break;
        case kLastDay: setRange(end - kSecondsPerDay, end); break;
        case kLastWeek:
            // Seven days with the last one counted: last day 19006 gives days 19000 to 19006, or
            // 19003 to 19006 in a log that starts on day 19003.
            setRange(std::max<int64_t>(int64_t{m_firstDay} * kSecondsPerDay, end - 7 * kSecondsPerDay), end);
            break;
        case kThisMonth: setRange(logStart(monthStart(m_lastDay, 0)), end); break;
        case kLastMonth:
            // Ends where this month begins. In a log that starts within this month both ends are
            // raised to its first day, which leaves an empty range.
            setRange(logStart(monthStart(m_lastDay, -1)), logStart(monthStart(m_lastDay, 0)));
            break;
        case kListedDay: chooseDay(m_days->currentIndex()); break;
        default: break;
    }
}

void PeriodDialog::chooseDay(int index) {
    // The combo box gives -1 when it lists no day; the range then stays as it was.
    if (index < 0) return;
    const int64_t start = int64_t{m_days->itemData(index).toInt()} * kSecondsPerDay;
    setRange(start, start + kSecondsPerDay);
    m_presets->setCurrentIndex(kListedDay);
}

// The log's exact bounds set by hand are still Custom, and so a period.
bool PeriodDialog::wholeLog() const { return m_presets->currentIndex() == kWholeLog; }
int64_t PeriodDialog::from() const { return m_from->dateTime().toSecsSinceEpoch(); }
int64_t PeriodDialog::to() const { return m_to->dateTime().toSecsSinceEpoch(); }

}  // namespace quarvex::app
