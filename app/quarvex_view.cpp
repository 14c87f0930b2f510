/*
 * Shows a log as lists: report kinds, the sub-kinds that narrow a report, and the report's lines,
 * which the engine writes through m_sink. loadLog fills the state; clicks and commands then set
 * flags in m_modes and call showCurrentReport, viewHistory or viewTracking, which recount first
 * when countsStale is set. m_replay makes histories and trackings use the remembered items instead
 * of the selected line. Positions are saved per report, and separately for history and tracking,
 * so that a view can return to its old line.
 */
#include "app/quarvex_view.h"

#include <QCoreApplication>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>

#include <cstring>
#include <functional>
#include <vector>

#include "app/agent_settings.h"
#include "app/captioned_list.h"
#include "app/filter_file_setting.h"
#include "app/filter_save_notice.h"
#include "app/find_bar.h"
#include "app/kinds_list_model.h"
#include "app/list_delegate.h"
#include "app/log_format_setting.h"
#include "app/main_frame.h"
#include "app/quarvex_app.h"
#include "app/quarvex_doc.h"
#include "app/report_list_model.h"
#include "app/profile.h"
#include "app/report_font.h"
#include "app/report_header.h"
#include "engine/tables/capacity.h"
#include "engine/load/engine.h"
#include "engine/load/load_verdict.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/summary_reports.h"
#include "reports/tracking_report.h"

namespace quarvex::app {

namespace {

// Geometry of the lists, in view pixels.
constexpr int kKindsRight = 130;
// The height used when the font gives no row height.
constexpr int kKindsFirstBottom = 299;
constexpr int kKindsEntries = kReportCount + 1;
constexpr int kKindsExtra = 11;
// Tab stops of the report kinds list and the sub-kinds list, in dialog units.
constexpr int kKindsTabStop = 43;
constexpr int kSubKindsTabStop = 35;

// The restriction an entry of the sub-kinds list names: its text up to the
// first tab, searched from the second character.
std::string restrictionOf(const std::string& entry) {
    // Searched from the second character so that an entry starting with a tab is not cut to
    // nothing. An entry "html", a tab and a count gives "html"; one without a tab is taken whole.
    const size_t tab = entry.size() > 1 ? entry.find('\t', 1) : std::string::npos;
    return tab == std::string::npos ? entry : entry.substr(0, tab);
}

// Holds the wait cursor for a scope, also when the scope is left early. Qt stacks override
// cursors, so each set needs exactly one restore; a copy would restore twice.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CQuarvexView::CQuarvexView(EngineState& state, CMainFrame* frame)
    : QWidget(frame),
      m_state(state),
      m_frame(frame),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_leftColumn(new QWidget(m_splitter)),
      m_kindsPane(new CaptionedList(m_leftColumn)),
      m_subKindsPane(new CaptionedList(m_leftColumn)),
      m_reportPane(new CaptionedList(m_splitter)),
      m_kindsModel(new KindsListModel(false, this)),
      m_subKindsModel(new KindsListModel(true, this)),
      m_reportModel(new ReportListModel(this)),
      m_header(new ReportHeader),
      m_findBar(new FindBar(this)),
      m_follower(new LogFollower(this)),
      m_followInterval(kDefaultFollowSeconds * 1000) {
    setObjectName(QStringLiteral("reportView"));
    // The user may move the border between the left lists and the report.
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setHandleWidth(1);
    m_splitter->setChildrenCollapsible(false);
    // Index 1 is the report pane: it takes the width gained when the window grows, while the left
    // column keeps its own.
    m_splitter->setStretchFactor(1, 1);
    // The left column has no layout, so its resize is caught in eventFilter to place the two lists
    // in it.
    m_leftColumn->installEventFilter(this);
    m_reportPane->list()->installEventFilter(this);
    const QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    m_loadOptions.largeCapacity =
        settings.value(QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(kLargeLogsValue)), 0)
            .toInt() != 0;
    m_loadOptions.lineFormat = readLogFormatSetting();
    m_loadOptions.filterFile = readFilterFileSetting();
    readAgentSettings(m_state, m_loadOptions);
    readAddressSettings();
    readSnapshotSetting();
    connect(m_follower, &LogFollower::changed, this, &CQuarvexView::updateFollowedLog);
    m_kindsPane->setObjectName(QStringLiteral("reportKinds"));
    m_subKindsPane->setObjectName(QStringLiteral("subKinds"));
    m_reportPane->setObjectName(QStringLiteral("report"));
    m_kindsPane->list()->setModel(m_kindsModel);
    m_subKindsPane->list()->setModel(m_subKindsModel);
    m_reportPane->list()->setModel(m_reportModel);
    m_reportPane->setHeader(m_header);
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        emit sortColumnClicked(column == ReportHeader::ItemColumn);
        // The header turned its indicator itself; it shows the sort there is.
        syncHeader();
    });
    // The header is a widget apart from the list and has to be moved along when the lines scroll
    // sideways.
    connect(m_reportPane->list()->horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &QHeaderView::setOffset);
    // Several lines may be selected for copying; the current one is the line the commands take.
    m_reportPane->list()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_findBar->hide();
    // Starts at the selected line itself, not the one after, so a search text that grows can stay
    // on the line it already matches.
    connect(m_findBar, &FindBar::textEdited, this, [this] { findFrom(reportList()->selectedRow()); });
    connect(m_findBar, &FindBar::findNext, this, &CQuarvexView::findNext);
    // Slots run in the order they were connected: the search comes first, then the hiding of
    // lines.
    connect(m_findBar, &FindBar::textEdited, this, &CQuarvexView::showOnlyMatchingLines);
    connect(m_findBar, &FindBar::onlyMatchingChanged, this, &CQuarvexView::showOnlyMatchingLines);
    connect(m_findBar, &FindBar::closed, this, [this] {
        showOnlyMatchingLines();
        placeLists();
        reportList()->setFocus();
    });
    // The lines of a report being made are narrowed as they come.
    connect(m_reportModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { narrowLines(first, last + 1); });
    // Report lines are never cut: wider ones scroll sideways.
    m_reportPane->list()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_reportPane->list()->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_dialogFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_dialogFont.setPointSize(8);
    m_kindsPane->setFont(m_dialogFont);
    m_subKindsPane->setFont(m_dialogFont);
    // The caption keeps the attributes set on its own font and takes the others from the dialog
    // font.
    m_reportPane->captionLabel()->setFont(m_kindsPane->captionLabel()->font().resolve(m_dialogFont));
    // Set after m_dialogFont, since dialogUnitsX measures with it.
    m_kindsPane->list()->rowDelegate()->setTabStop(dialogUnitsX(kKindsTabStop));
    m_subKindsPane->list()->rowDelegate()->setTabStop(dialogUnitsX(kSubKindsTabStop));
    m_reportFont = makeReportFont();
    m_reportPane->list()->setFont(m_reportFont);

    connect(m_kindsPane->list(), &SelectList::userSelected, this, &CQuarvexView::selectReport);
    connect(m_subKindsPane->list(), &SelectList::userSelected, this, &CQuarvexView::onSubKindSelected);
    connect(m_reportPane->list(), &SelectList::userSelected, this, &CQuarvexView::onReportLineSelected);
    connect(m_reportPane->list(), &SelectList::userDoubleClicked, this, &CQuarvexView::onReportLineDoubleClicked);

    m_sink.bind(m_reportModel, m_reportPane->list(), m_subKindsModel);
    m_state.sink = &m_sink;
    // Starts with the lists hidden; the first load shows them through createLists.
    destroyLists();
}

CQuarvexView::~CQuarvexView() {
    cancelNameLookups();
    // The engine state can outlive this view and must not keep a pointer to m_sink. Another sink
    // set in the meantime is left in place.
    if (m_state.sink == &m_sink) m_state.sink = &ListSink::detached();
}

SelectList* CQuarvexView::reportKindsList() const { return m_kindsPane->list(); }
SelectList* CQuarvexView::subKindsList() const { return m_subKindsPane->list(); }
SelectList* CQuarvexView::reportList() const { return m_reportPane->list(); }

// A horizontal dialog unit is a quarter of the average letter width, measured over the 52 letters.
// With an average of 6 pixels, 43 units give 43 * 6 / 4 = 64 pixels; multiplying before dividing
// keeps the loss below one pixel.
int CQuarvexView::dialogUnitsX(int units) const {
    const QFontMetrics metrics(m_dialogFont);
    const int baseX = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    return units * baseX / 4;
}

// m_fontSize is in tenths: 105 asks for 10.5. Zero and negative sizes become 80, which is 8.0.
QFont CQuarvexView::makeReportFont() const {
    // Sizes come from the profile; one that makes no font falls back to the default.
    return chooseReportFont((m_fontSize > 0 ? m_fontSize : 80) / 10.0);
}

// ---- Lists -----------------------------------------------------------------

void CQuarvexView::placeLists() {
    QRect lists = rect();
    // isVisibleTo also counts the bar as shown while the view itself is still hidden. In a view
    // 600 pixels high a bar of 30 moves the lists' bottom from 599 to 569 and takes the pixels
    // from 570 to 599.
    if (m_findBar->isVisibleTo(this)) {
        const int height = m_findBar->sizeHint().height();
        lists.setBottom(lists.bottom() - height);
        m_findBar->setGeometry(0, lists.bottom() + 1, width(), height);
    }
    m_splitter->setGeometry(lists);
    // Done once, at the first width that has room for both sides, so that a border moved by the
    // user stays where it is. The one pixel taken off is the splitter's handle.
    if (!m_splitterPlaced && width() > kKindsRight + 1) {
        m_splitterPlaced = true;
        m_splitter->setSizes({kKindsRight, width() - kKindsRight - 1});
    }
    placeLeftColumn();
}

void CQuarvexView::placeLeftColumn() {
    const int width = m_leftColumn->width(), height = m_leftColumn->height();
    const int entry = ListBoxDelegate::rowHeight(m_dialogFont);
    // The report kinds list holds its 17 entries without scrolling: it is
    // 18 entries + 11 pixels high, of which the caption bar takes what the
    // border and 17 entries leave.
    int kindsBottom = kKindsEntries * entry + kKindsExtra;
    if (entry <= 0) kindsBottom = kKindsFirstBottom;
    const int border = 2 * m_kindsPane->frameWidth();
    // With 17 reports, rows of 15 pixels and a frame of 1, the list is 18 * 15 + 11 = 281 pixels
    // high, and 281 - 2 - 255 = 24 are left for the caption. It gets at least the height of a row.
    const int caption = qMax(entry, kindsBottom - border - (kKindsEntries - 1) * entry);
    // The three panes share one caption height, so their lists begin on the same line.
    for (CaptionedList* pane : {m_kindsPane, m_subKindsPane, m_reportPane}) pane->setCaptionHeight(caption);
    m_kindsPane->setGeometry(0, 0, width, kindsBottom);
    // A window lower than the kinds list leaves this pane a height of 0, not a negative one.
    m_subKindsPane->setGeometry(0, kindsBottom + 1, width, qMax(0, height - kindsBottom - 1));
}

bool CQuarvexView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_leftColumn && event->type() == QEvent::Resize) placeLeftColumn();
    if (watched == reportList() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The Menu key and Shift+F10 open the pop-up menu of the selected line.
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            // Marked as a keyboard request, which makes contextMenuEvent take the selected line
            // and leave the pointer's place unused. Returning true then keeps the key from the
            // list.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
            contextMenuEvent(&request);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CQuarvexView::createLists() {
    m_kindsModel->clear();
    m_subKindsModel->clear();
    m_reportModel->clear();
    m_kindsPane->setCaption(QCoreApplication::translate("Message", "Report"));
    m_subKindsPane->setCaption(QCoreApplication::translate("Message", "Types"));
    m_reportPane->setCaption(QString());
    // The header stays hidden until syncHeader finds a summary with columns to head.
    m_reportPane->showHeader(false);
    m_reportPane->list()->setFont(m_reportFont);
    // New lists show nothing: the next report fills its sub-kinds list.
    m_modes.lastReportShown = -1;
    placeLists();
    m_splitter->show();
    m_listsCreated = true;
    m_sink.bind(m_reportModel, m_reportPane->list(), m_subKindsModel);
    m_state.sink = &m_sink;
}

// Despite the name the widgets stay: they are hidden and their models emptied, so the pointers to
// them remain valid and createLists can show them again.
void CQuarvexView::destroyLists() {
    m_splitter->hide();
    m_findBar->hide();
    m_kindsModel->clear();
    m_subKindsModel->clear();
    m_reportModel->clear();
    m_listsCreated = false;
}

void CQuarvexView::syncHeader() {
    // The column header fits just ranked summaries. It is hidden for a history, for a tracking,
    // and when summaryColumnsOf finds no columns in the lines.
    const ReportRow& row = reportRow(m_reportNumber);
    const bool bytes = m_state.countBytes != 0;
    SummaryColumns columns;
    const bool summary = canNavigate() && !m_modes.historyShown && !m_modes.trackingShown &&
                         row.shape == ReportShape::Ranked &&
                         summaryColumnsOf(*m_reportModel, countWidths(row.columns, bytes), columns);
    if (summary) {
        // Only visitors and domains sort by reversed name; the others take it as by name.
        const int sort = m_state.sortMode == 2 && !row.reversible ? 1 : m_state.sortMode;
        m_header->showSort(sort, bytes, row.columns);
        m_header->placeColumns(columns, m_reportModel->text(columns.line), m_reportFont, ListBoxDelegate::kMargin);
        // The scroll bar signals changes alone, so a header placed over a list already scrolled
        // has to be told the offset.
        m_header->setOffset(reportList()->horizontalScrollBar()->value());
    }
    m_reportPane->showHeader(summary);
}

void CQuarvexView::setReportCaption(const QString& caption) {
    m_reportPane->setCaption(caption);
    // Painted at once: the report runs before control returns to the event loop, and a mere update
    // would show the new caption after it.
    m_reportPane->captionLabel()->repaint();
}

void CQuarvexView::beginProgress(bool cancellable) {
    // Removes what an earlier call left, so that there is one bar at a time.
    endProgress();
    QStatusBar* bar = m_frame->statusBar();
    QRect place = m_frame->messagePane()->geometry();
    if (cancellable) {
        m_cancel = new QPushButton(QCoreApplication::translate("Message", "Cancel"), bar);
        m_cancel->setObjectName(QStringLiteral("cancelLoad"));
        // Escape cancels at once (a button's own key would click it a moment later).
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_cancel);
        connect(escape, &QShortcut::activated, this, &CQuarvexView::cancelLoad);
        const int width = m_cancel->sizeHint().width();
        m_cancel->setGeometry(place.right() - width + 1, place.top(), width, place.height());
        // The bar covers the message pane and gives up its right end to the button. In a pane from
        // 0 to 299 a button of 60 starts at 240 and the bar ends at 237, two pixels before it.
        place.setRight(place.right() - width - 2);
        connect(m_cancel, &QPushButton::clicked, this, &CQuarvexView::cancelLoad);
        m_cancel->show();
    }
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(place);
    m_progress->show();
    m_progress->raise();
    m_progress->repaint();
    m_sink.setProgressBar(m_progress);
}

void CQuarvexView::endProgress() {
    // The sink lets go of the bar before it is deleted, as it would otherwise write progress to a
    // dead widget. The Escape shortcut goes with the button, its parent.
    m_sink.setProgressBar(nullptr);
    delete m_progress;
    delete m_cancel;
}

// Just asks the loader to stop; loadLog closes the log when the run returns as cancelled.
void CQuarvexView::cancelLoad() { m_loader.cancel(); }

void CQuarvexView::recountIfStale() {
    if (!m_state.countsStale) return;
    recount(m_state);
    // The kinds' texts are made from the state, so they are written again after each recount.
    fillReportKinds();
    m_state.countsStale = 0;
}

// An item picked in the filter report is itself filtered, so its history or tracking is made with
// the filter off. The callers have done their own recount by then, which is why this one follows
// at once.
void CQuarvexView::unfilterFilteredItem() {
    if (m_reportNumber != kFilterReport || !m_state.filterOn) return;
    m_state.filterOn = 0;
    m_state.countsStale = 1;
    recountIfStale();
}

// After a failed load the path and the lists are still there, so the failure has to be asked for
// as well.
bool CQuarvexView::canNavigate() const { return !m_loadFailed && !m_logPath.isEmpty() && m_listsCreated; }

// The common course of a history and a tracking: empty the report, name it, run the engine's part,
// then place the selection. The run happens within this call, so it may use the caller's locals by
// reference.
void CQuarvexView::runNavigation(const QString& title, const ListPosition& saved, const std::function<void()>& run) {
    m_sink.clearReport();
    setReportCaption(title);
    beginProgress();
    {
        WaitCursor wait;
        run();
        // The last lines have to be in the list before a position in it can be set.
        m_sink.finish();
        // Back returns to the saved line; anything else starts at the top of the new report.
        showPosition(reportList(), m_modes.restorePosition ? saved : ListPosition());
    }
    endProgress();
    // Comes after the run, because it decides by the mode flags that the run sets.
    syncHeader();
}

void CQuarvexView::showPosition(SelectList* list, const ListPosition& position) {
    list->setTopRow(position.top);
    list->selectRow(position.selection);
}

// Row n holds report n, and selectReport relies on this when it takes the row as the report
// number.
void CQuarvexView::fillReportKinds() {
    m_kindsModel->clear();
    char text[kSmallBufferSize];
    for (int n = 0; n < kReportCount; ++n) {
        formatReportKind(m_state, n, text, sizeof text);
        m_kindsModel->add(text);
    }
    reportKindsList()->selectRow(m_reportNumber);
    reportKindsList()->viewport()->repaint();
}

// ---- Document cycle -----------------------------------------------------------

void CQuarvexView::onInitialUpdate(const CQuarvexDoc& document) {
    // Following belongs to the log it was asked for.
    m_follower->stop();
    // The paths are copied, so that reloadLog can read the log again without the document.
    m_logPath = document.pathName();
    m_morePaths = document.morePaths();
    m_fontSize = m_frame->fontSize();
    loadLog();
    showCurrentReport();
    // A cancelled load leaves no log to name.
    m_frame->updateTitle(m_logPath.isEmpty() ? QString() : document.title());
    // The keys work on the report at once.
    if (m_listsCreated) reportList()->setFocus();
    emit stateChanged();
}

void CQuarvexView::loadLog() {
    if (m_logPath.isEmpty()) return;
    cancelNameLookups();
    // A period belongs to the log it was chosen on.
    clearPeriod(m_state);
    m_state.countsStale = 1;
    m_frame->updateTitle(m_logPath);
    resetPositions();
    m_reportFont = makeReportFont();
    // Empty lists of the new log replace the old report before the load starts.
    createLists();
    // Cancel has to work during the load, so other input would arrive too; a click on a report
    // would then read tables that are half filled.
    setListsEnabled(false);
    beginProgress(true);
    emit stateChanged();
    // The engine takes file names as bytes, in the file system's encoding.
    m_loadOptions.logPath = QFile::encodeName(m_logPath).toStdString();
    // The options are kept from load to load, so the set before would otherwise be read along.
    m_loadOptions.morePaths.clear();
    for (const QString& more : m_morePaths) m_loadOptions.morePaths.push_back(QFile::encodeName(more).toStdString());
    const LogLoader::Outcome outcome = runLoad(m_sink);
    setListsEnabled(true);
    m_sink.finish();
    m_loadFailed = outcome == LogLoader::Outcome::Failed;
    if (outcome == LogLoader::Outcome::Cancelled) {
        // The old log went when the load began: nothing is loaded now.
        endProgress();
        closeLog();
        m_frame->setIdleText(QCoreApplication::translate("Message", "Loading cancelled: no log is open."));
        emit loadEnded();
        return;
    }
    if (failedOnStandardLimit(m_state)) {
        m_frame->setIdleText(QCoreApplication::translate("Message", "This log is too large for the standard tables: "
                                            "choose File > Large logs and open it again."));
        // True means that a second loadLog has already run to its end, with its own loadEnded. If
        // the user declines, the rest runs as for any failed load.
        if (offerLargeLogs()) return;
    } else {
        m_frame->setIdleText(QString());
    }
    if (!m_loadFailed) {
        // The recount comes before the kinds list, whose texts are made from its results.
        recount(m_state);
        m_state.countsStale = 0;
        fillReportKinds();
        afterAddressLoad();
        showInputNotes();
    }
    endProgress();
    if (!m_loadFailed && noGoodRecord(m_state)) showNoGoodRecord(this, m_state);
    // The release of the log before may have failed to save its filter.
    tellFailedFilterSave(this, m_state);
    showKeptFilterNote(m_frame->messagePane(), m_state);
    emit loadEnded();
}

LogLoader::Outcome CQuarvexView::runLoad(ReportSink& shown) {
    // Both guards put the old value back on return: m_loading, which keeps the pop-up menu shut
    // during the load, and the table setting.
    const QScopedValueRollback busy(m_loading, true);
    // A big log takes the large tables for this load; the setting stays the user's.
    const QScopedValueRollback large(m_loadOptions.largeCapacity);
    if (logBytes() > kLargeLogsByDefaultBytes) m_loadOptions.largeCapacity = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Measured before the run, as the log may grow while it is read.
    m_loadedBytes = logBytes();
    const LogLoader::Outcome outcome = m_loader.run(m_state, m_loadOptions, shown, keepsSnapshotOfThisLoad());
    QApplication::restoreOverrideCursor();
    return outcome;
}

// Unlike onInitialUpdate this does not stop the follower and keeps the font size. The saved
// positions are reset, as in each load.
void CQuarvexView::reloadLog() {
    if (!m_logPath.isEmpty()) {
        loadLog();
        showCurrentReport();
    }
    emit stateChanged();
}

int64_t CQuarvexView::logBytes() const {
    // The size on disk, so a compressed file counts as it is stored and a missing one as 0.
    int64_t bytes = QFileInfo(m_logPath).size();
    for (const QString& more : m_morePaths) bytes += QFileInfo(more).size();
    return bytes;
}

// Returns true when the user took the offer and the log was loaded again here, so the caller must
// not finish the first load. Closing the box counts as declining.
bool CQuarvexView::offerLargeLogs() {
    QMessageBox box(QMessageBox::Warning, QLatin1String(kApplicationTitle),
                    QCoreApplication::translate("Message", "The log is too large for the standard tables."), QMessageBox::Close, this);
    box.setObjectName(QStringLiteral("largeLogsOffer"));
    QPushButton* retry = box.addButton(QCoreApplication::translate("Message", "Open with Large logs"), QMessageBox::AcceptRole);
    box.setDefaultButton(retry);
    box.exec();
    if (box.clickedButton() != retry) return false;
    // One step: the setting is turned on and kept, and the log loads again.
    endProgress();
    toggleLargeLogs();
    loadLog();
    return true;
}

// What the load says about its files (one named twice, a compressed copy)
// stays in the status bar's message pane.
void CQuarvexView::showInputNotes() {
    QStringList notes;
    for (const std::string& note : m_state.input.notes) notes << QString::fromStdString(note);
    // Without notes the idle text stays as loadLog has set it.
    if (!notes.isEmpty()) m_frame->setIdleText(notes.join(QLatin1Char(' ')));
}

void CQuarvexView::setListsEnabled(bool enabled) {
    for (CaptionedList* pane : {m_kindsPane, m_subKindsPane, m_reportPane}) pane->setEnabled(enabled);
}

void CQuarvexView::closeLog() {
    if (m_logPath.isEmpty()) return;
    // What works on the log stops first, then the lists are emptied, and then the state they
    // showed is released.
    m_follower->stop();
    cancelNameLookups();
    destroyLists();
    unload(m_state);
    // Asked after the unload, which is what writes the filter list.
    tellFailedFilterSave(this, m_state);
    showKeptFilterNote(m_frame->messagePane(), m_state);
    m_logPath.clear();
    m_morePaths.clear();
    m_frame->app().document().onNewDocument();
    m_frame->updateTitle(QString());
    m_modes.historyShown = m_modes.trackingShown = m_modes.subsetShown = m_modes.backEnabled = 0;
    m_resized = false;
}

// ---- Reports ---------------------------------------------------------------------

// Visitors and domains by domain type or country; numeric visitors by country
// when the load placed them in countries.
bool CQuarvexView::narrowsByDomainGroup(int reportNumber) const {
    return subKindsOf(reportNumber) == SubKinds::DomainGroups || listsAddressCountries(reportNumber);
}

// Its list counts addresses, that of visitors and domains counts domains.
bool CQuarvexView::listsAddressCountries(int reportNumber) const {
    return subKindsOf(reportNumber) == SubKinds::Countries && placesAddresses(m_state);
}

void CQuarvexView::showCurrentReport() {
    // Reset before the check below, so the view leaves its history or tracking even when there is
    // no report to show.
    m_modes.historyShown = m_modes.trackingShown = m_modes.backEnabled = false;
    m_state.continued = 0;
    m_trackingFromHistory = false;
    if (!canNavigate()) return;
    // The sub-kinds list is refilled after a recount.
    const bool stale = m_state.countsStale;
    recountIfStale();
    m_subKindsPane->setCaption(QCoreApplication::translate("Message", "Types"));
    m_sink.clearReport();
    const std::string& restriction =
        subKindsOf(m_reportNumber) == SubKinds::FileTypes ? m_positions.fileTypeRestriction : m_positions.domainRestriction;
    // Room for the whole restriction: a title never cuts it.
    std::vector<char> title(restriction.size() + kSmallBufferSize);
    formatReportTitle(m_reportNumber, restriction.c_str(), title.data(), title.size());
    setReportCaption(displayText(title.data()));
    runReportCommand(m_state, m_reportNumber, m_positions.fileTypeRestriction.c_str(),
                     m_positions.domainRestriction.c_str());
    m_sink.finish();

    // Left alone when the report before used the same list and nothing was recounted, so a change
    // of report does not disturb its scroll place.
    const bool refill = stale || m_replay || m_resized;
    SelectList* kinds = subKindsList();
    const SubKinds subKinds = subKindsOf(m_reportNumber);
    const bool sameSubKinds = subKindsOf(m_modes.lastReportShown) == subKinds;
    if (subKinds == SubKinds::FileTypes) {
        if (refill || !sameSubKinds) {
            fillFileTypes(m_state);
            showPosition(kinds, m_positions.fileTypePosition);
        }
    } else if (narrowsByDomainGroup(m_reportNumber)) {
        const bool byAddresses = listsAddressCountries(m_reportNumber);
        // Visitors and domains share one list, but the list of numeric visitors counts addresses.
        // A change between the two kinds therefore needs a refill, though both narrow by group.
        const bool sameList = narrowsByDomainGroup(m_modes.lastReportShown) &&
                              listsAddressCountries(m_modes.lastReportShown) == byAddresses;
        if (refill || !sameList) {
            if (byAddresses) fillAddressCountries(m_state);
            else fillDomainGroups(m_state);
            showPosition(kinds, m_positions.domainPosition);
        }
    } else {
        m_sink.clearKinds();
    }

    // Set after the comparisons above, which need the report shown before.
    m_modes.lastReportShown = m_reportNumber;
    showPosition(reportList(), {m_positions.savedSelection[m_reportNumber], m_positions.savedTop[m_reportNumber]});
    // These belong to the history or tracking just left; a later one on another item must not
    // start at their lines.
    m_positions.historyPosition = m_positions.trackingPosition = ListPosition();
    m_resized = false;
    m_replay = false;
    syncHeader();
}

void CQuarvexView::savePosition() {
    const ListPosition position{reportList()->selectedRow(), reportList()->topRow()};
    // The history is asked first: one opened from a tracking leaves trackingShown set as well, so
    // that back() can find its way.
    if (m_modes.historyShown) {
        m_positions.historyPosition = position;
    } else if (m_modes.trackingShown) {
        m_positions.trackingPosition = position;
    } else {
        m_positions.savedSelection[m_reportNumber] = position.selection;
        m_positions.savedTop[m_reportNumber] = position.top;
    }
}

// The item a summary line names: from its first character up to two blanks.
std::string_view CQuarvexView::summaryItemAt(int row) const {
    // The closing lines of a summary are totals and name no item.
    if (row < 0 || row >= m_reportModel->lineCount() - kSummaryClosingLines) return {};
    const std::string_view line = m_reportModel->text(row);
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    // Single blanks belong to the name: "  red shoes  12" gives "red shoes". The result points
    // into the model's text and has to be copied before the report changes.
    const size_t end = line.find("  ", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Leaves item.reportNumber to the caller: the rows of a tracking are days, those of a summary are
// of the report's own kind.
bool CQuarvexView::selectedSummaryItem(NamedItem& item) const {
    const int row = reportList()->selectedRow();
    const std::string_view name = summaryItemAt(row);
    if (name.empty()) return false;
    item.name = name;
    item.symbol = m_reportModel->tag(row);
    return true;
}

// A report made again may hold the item on another row, so it is looked for by name. If it is
// gone, the selection stays where it is.
void CQuarvexView::selectAgain(const NamedItem& selected, bool hadItem) {
    if (!hadItem || summaryItemAt(reportList()->selectedRow()) == selected.name) return;
    for (int row = 0; row < m_reportModel->lineCount(); ++row)
        if (summaryItemAt(row) == selected.name) {
            reportList()->selectRow(row);
            return;
        }
}

bool CQuarvexView::selectedHistoryItem(NamedItem& item) const {
    const int row = reportList()->selectedRow();
    if (row < 0 || row >= m_reportModel->lineCount()) return false;
    const int32_t tag = m_reportModel->tag(row);
    if (tag != kAccessTag && tag != kHeaderTag) return false;
    const std::string_view line = m_reportModel->text(row);
    // The tag also tells where the name starts, counted from 1: a tag of 12 would mean index 11.
    // Lines with other tags carry no item.
    const size_t column = static_cast<size_t>(tag - 1);
    if (column >= line.size()) return false;
    size_t end;
    // The kind follows from the line's form. An access line names a file; a header line starting
    // without a blank names a visitor; a bracket at the column opens a search; what remains is a
    // referral.
    if (tag == kAccessTag) {
        item.reportNumber = kFilesReport;
        end = line.find(' ', column);
    } else if (line[0] != ' ') {
        item.reportNumber = kVisitorsReport;
        end = line.find(' ', column);
    } else if (line[column] == '[') {
        item.reportNumber = kSearchesReport;
        end = line.find(']', column);
        // The closing bracket is part of the name. Searching for it instead of a blank keeps "[red
        // shoes]" whole.
        if (end != std::string::npos) ++end;
    } else {
        item.reportNumber = kReferralsReport;
        end = line.find(' ', column);
    }
    item.name = line.substr(column, end == std::string::npos ? std::string::npos : end - column);
    // A history line carries no symbol, so the item is found by its name.
    item.symbol = 0;
    return !item.name.empty();
}

// Works with two items: m_baseItem, whose history it is, and m_secondItem, which is handed to the
// engine. Without a subset they are equal and the criteria start afresh; with one, the second
// narrows what the base has set. Which items these are depends on where the call comes from: a
// replay, a history line, a tracking's day or a summary line.
void CQuarvexView::viewHistory(bool continuation) {
    if (!continuation) m_state.continued = 0;
    if (!canNavigate()) return;
    recountIfStale();
    if (m_replay) {
        if (m_modes.subsetShown) {
            m_resetCriteria = false;
        } else {
            m_resetCriteria = true;
            // A replay without a subset falls back to the base item. This is how Back turns a
            // narrowed history into the full one.
            m_secondItem = m_baseItem;
        }
    } else if (m_modes.historyShown) {
        NamedItem item;
        if (!selectedHistoryItem(item)) return;
        m_secondItem = item;
        if (m_modes.subsetShown) {
            m_resetCriteria = false;
        } else {
            m_resetCriteria = true;
            m_baseItem = m_secondItem;
        }
    } else if (m_modes.trackingShown) {
        NamedItem item;
        if (!selectedSummaryItem(item)) return;
        item.reportNumber = kDaysReport;
        m_secondItem = item;
        m_resetCriteria = false;
        // A day chosen in a tracking is always a subset: the tracked item is the base and the day
        // narrows it.
        m_modes.subsetShown = 1;
        m_baseItem = m_trackedItem;
    } else {
        NamedItem item;
        if (!selectedSummaryItem(item)) return;
        item.reportNumber = m_reportNumber;
        m_secondItem = item;
        m_resetCriteria = true;
        m_baseItem = m_secondItem;
        unfilterFilteredItem();
    }
    // Set after the branches above, which return without a change when the line carries no item.
    m_modes.backEnabled = 1;
    m_replay = false;

    const QString title =
        displayText(historyTitle(m_baseItem.name, m_modes.subsetShown ? &m_secondItem.name : nullptr));
    runNavigation(title, m_positions.historyPosition, [this] {
        if (m_criteriaStale && !m_resetCriteria) {
            // Narrowing builds on the criteria of the base item. When those are stale, its history
            // is run first to set them, and the lines it wrote are dropped.
            showHistory(m_state, m_baseItem.reportNumber, m_baseItem.name.c_str(), m_baseItem.symbol, true);
            m_sink.clearReport();
        }
        m_criteriaStale = false;
        // The mode changes just when the engine could show the history; otherwise the flags still
        // describe the view before.
        if (showHistory(m_state, m_secondItem.reportNumber, m_secondItem.name.c_str(), m_secondItem.symbol,
                        m_resetCriteria))
            m_modes.historyShown = 1;
    });
}

void CQuarvexView::viewTracking() {
    if (!canNavigate()) return;
    recountIfStale();
    NamedItem item;
    if (m_replay) {
        item = m_trackedItem;
    } else if (m_modes.historyShown) {
        if (!selectedHistoryItem(item)) return;
    } else {
        if (!selectedSummaryItem(item)) return;
        item.reportNumber = m_reportNumber;
    }
    if (!m_replay) {
        // Kept for a replay, and for viewHistory, which takes it as the base when a day of the
        // tracking is opened.
        m_trackedItem = item;
        // Back from a tracking of a history line returns to that history.
        m_trackingFromHistory = m_modes.historyShown != 0;
        m_modes.backEnabled = 1;
        unfilterFilteredItem();
    }
    m_state.continued = 0;
    m_replay = false;
    runNavigation(displayText(trackingTitle(item.name)), m_positions.trackingPosition, [this, &item] {
        if (showTracking(m_state, item.reportNumber, item.name.c_str(), item.symbol)) {
            m_modes.historyShown = 0;
            m_modes.trackingShown = 1;
        }
        // A tracking that was shown ends the subset. One that failed over a history leaves it,
        // since that history is still the current view.
        if (!m_modes.historyShown) m_modes.subsetShown = 0;
    });
    m_positions.historyPosition = ListPosition();
}

// Entry 0 holds the positions with the filter off, entry 1 those with it on. Turning it on stores
// the current ones in 0 and then takes those of 1; the store has to come first, as the second copy
// overwrites them.
void CQuarvexView::swapPositions(bool newFilterOn) {
    PositionSet& old = m_filterPositions[newFilterOn ? 0 : 1];
    const PositionSet& next = m_filterPositions[newFilterOn ? 1 : 0];
    // The history and tracking positions are left out: they do not change with the filter.
    auto copyShared = [](PositionSet& to, const PositionSet& from) {
        std::memcpy(to.savedSelection, from.savedSelection, sizeof to.savedSelection);
        std::memcpy(to.savedTop, from.savedTop, sizeof to.savedTop);
        to.fileTypePosition = from.fileTypePosition;
        to.domainPosition = from.domainPosition;
        to.fileTypeRestriction = from.fileTypeRestriction;
        to.domainRestriction = from.domainRestriction;
    };
    copyShared(old, m_positions);
    copyShared(m_positions, next);
}

void CQuarvexView::resetPositions() { m_positions.reset(); }

void CQuarvexView::applyFont() {
    m_reportFont = makeReportFont();
    reportList()->setFont(m_reportFont);
    // The rows have another height in the new font, so the list is laid out again; syncHeader
    // below then measures the columns anew.
    reportList()->doItemsLayout();
    reportList()->viewport()->repaint();
    syncHeader();
    m_frame->setFontSize(m_fontSize);
}

// ---- Notifications -------------------------------------------------------------

void CQuarvexView::selectReport(int row) {
    // After a resize the report counts as a replay, which also refills the sub-kinds list.
    if (m_resized) m_replay = true;
    m_frame->setIdleText(QString());
    m_reportNumber = row;
    reportKindsList()->selectRow(row);
    showCurrentReport();
    emit stateChanged();
}

void CQuarvexView::onSubKindSelected(int row) {
    if (row >= 0 && row < m_subKindsModel->count()) {
        const ListPosition position{row, subKindsList()->topRow()};
        const std::string restriction = restrictionOf(m_subKindsModel->entry(row));
        // File types and domain groups keep separate restrictions, so one survives a visit to
        // reports of the other. Countries of addresses share the place of the domain groups.
        if (subKindsOf(m_reportNumber) == SubKinds::FileTypes) {
            m_positions.fileTypePosition = position;
            m_positions.fileTypeRestriction = restriction;
        } else if (narrowsByDomainGroup(m_reportNumber)) {
            m_positions.domainPosition = position;
            m_positions.domainRestriction = restriction;
        }
    }
    showCurrentReport();
    emit stateChanged();
}

void CQuarvexView::onReportLineSelected() {
    savePosition();
    emit stateChanged();
}

void CQuarvexView::onReportLineDoubleClicked() {
    m_frame->setIdleText(QString());
    // A view opened by a double click starts at its top; the saved line is for Back.
    m_modes.restorePosition = 0;
    savePosition();
    if (m_modes.historyShown) {
        const int row = reportList()->selectedRow();
        // A line starting with '*' marks where the history was cut off. It carries no item: the
        // same history is run again with continued set, and the replay keeps the line from being
        // read as one.
        const bool limitLine = row >= 0 && m_reportModel->text(row).starts_with('*');
        if (limitLine) {
            m_state.continued = 1;
            m_replay = true;
            viewHistory(true);
        } else {
            // A double click starts a history of its own on the line's item; narrowing the shown
            // one is showItemSubset's work.
            m_modes.subsetShown = 0;
            viewHistory();
        }
    } else if (hasItemHistory(m_reportNumber)) {
        m_modes.subsetShown = 0;
        viewHistory();
    }
    emit stateChanged();
}

void CQuarvexView::contextMenuEvent(QContextMenuEvent* event) {
    SelectList* list = reportList();
    // During a load the commands of the menu would work on unfinished tables.
    if (m_loading || !m_listsCreated || !list->isVisible()) return;
    int row;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // Shift+F10 and the Menu key open the menu of the selected line.
        row = list->selectedRow();
        // Brings the line into view first, as the menu is placed by its rectangle.
        list->scrollTo(m_reportModel->index(row));
    } else {
        const QPoint point = list->viewport()->mapFromGlobal(event->globalPos());
        if (point.x() <= 0 || point.y() <= 0) return;
        row = list->rowAt(point);
    }
    // The first line and the last three get no menu: of 20 lines, rows 1 to 16 do. A point below
    // the lines or a missing selection is refused here too.
    if (row <= 0 || row >= m_reportModel->lineCount() - 3) return;
    list->selectRow(row);
    // The commands work on the selected line, so a right click selects and saves it as a left
    // click would.
    savePosition();
    const QRect line = list->rowRect(row);
    const int x = event->reason() == QContextMenuEvent::Keyboard ? list->viewport()->mapToGlobal(line.topLeft()).x()
                                                                 : event->globalPos().x() - 15;
    const QPoint at(x, list->viewport()->mapToGlobal(line.bottomLeft()).y() + 1);
    // Brought up to date for the new selection before the menu opens.
    m_frame->updateCommands();
    m_frame->popupMenu()->exec(at);
}

// ---- Commands ------------------------------------------------------------------

bool CQuarvexView::lineSelected() const { return m_listsCreated && reportList()->selectedRow() >= 0; }

bool CQuarvexView::hasLines() const { return m_listsCreated && m_reportModel->rowCount() > 0; }

// Reads the line with the same functions as the commands, so the answer fits what they will find.
bool CQuarvexView::selectionCarriesItem() const {
    if (!canNavigate()) return false;
    NamedItem item;
    return m_modes.historyShown ? selectedHistoryItem(item) : selectedSummaryItem(item);
}

void CQuarvexView::showItemHistory() {
    m_modes.restorePosition = 0;
    m_modes.subsetShown = 0;
    viewHistory();
}

void CQuarvexView::showItemSubset() {
    m_modes.restorePosition = 0;
    // Set before the call: over a history it makes viewHistory keep the base item and take the
    // selected line as the second.
    m_modes.subsetShown = 1;
    viewHistory();
}

void CQuarvexView::showItemTracking() { viewTracking(); }

// Goes up one level. A tracking opened from a history line returns to that history, a subset to
// the tracking or full history it narrowed, and anything else to the report.
void CQuarvexView::back() {
    if (m_modes.trackingShown && !m_modes.subsetShown && m_trackingFromHistory) {
        m_trackingFromHistory = false;
        // Cleared so that savePosition and a later Back see a plain history again.
        m_modes.trackingShown = 0;
        m_state.continued = 0;
        m_replay = true;
        m_modes.restorePosition = 1;
        viewHistory();
        return;
    }
    if (!m_modes.subsetShown) {
        showCurrentReport();
        return;
    }
    m_state.continued = 0;
    m_modes.subsetShown = 0;
    // The view to return to is made from the remembered items; the selected line belongs to the
    // view being left.
    m_replay = true;
    m_modes.restorePosition = 1;
    if (m_modes.trackingShown) viewTracking();
    else viewHistory();
}

// Runs the current view again from its first part, with the remembered items, so that a line
// selected since does not change what is shown.
void CQuarvexView::refresh() {
    m_state.continued = 0;
    m_resized = false;
    m_replay = true;
    // Asked before the tracking, as a history opened from one has both flags set.
    if (m_modes.historyShown) viewHistory();
    else if (m_modes.trackingShown) viewTracking();
    else showCurrentReport();
}

void CQuarvexView::addSelectedToFilter() {
    if (m_loadFailed || !m_listsCreated) return;
    NamedItem item;
    if (m_modes.historyShown) {
        if (!selectedHistoryItem(item)) return;
        addToFilter(m_state, item.name.c_str(), 0);
        // Shows the same history again without the item; otherwise viewHistory would open that of
        // the selected line.
        m_replay = true;
        // With the filter off the addition would not show, so it is switched on.
        if (!m_state.filterOn) {
            m_state.filterOn = 1;
            m_state.countsStale = 1;
        }
        viewHistory();
        return;
    }
    if (!selectedSummaryItem(item)) return;
    addToFilter(m_state, item.name.c_str(), item.symbol);
    m_state.countsStale = 1;
    if (m_modes.trackingShown) {
        // In a tracking just the line goes; the recount waits for the next view.
        m_reportModel->remove(reportList()->selectedRow());
        reportList()->selectRow(-1);
        return;
    }
    // The report is made again, so that a Top N shows N items and its totals
    // leave the item out; the list stays where it was, with no line selected.
    const int top = reportList()->topRow();
    showCurrentReport();
    // showCurrentReport has put back the old selection, which now falls on another item. It is
    // cleared, and the save below keeps it from returning.
    showPosition(reportList(), {-1, top});
    savePosition();
}

void CQuarvexView::removeSelectedFromFilter() {
    if (m_loadFailed || !m_listsCreated) return;
    NamedItem item;
    if (!selectedSummaryItem(item)) return;
    removeFromFilter(m_state, item.name.c_str(), item.symbol);
    const int row = reportList()->selectedRow();
    m_reportModel->remove(row);
    reportList()->selectRow(-1);
    // The counts change with the filter list, but the recount waits until a report needs it.
    m_state.countsStale = 1;
    showFilterList(m_state, static_cast<SortMode>(m_state.sortMode));
    m_sink.finish();
}

void CQuarvexView::selectAllLines() { reportList()->selectAll(); }

// ---- Copy and find --------------------------------------------------------------

void CQuarvexView::copySelectedLines() {
    QString text;
    for (int row : reportList()->selectedRows()) text += displayText(m_reportModel->text(row)) + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text);
}

void CQuarvexView::openFindBar() {
    m_findBar->open();
    // The open bar takes its strip from the lists, so they are placed again.
    placeLists();
    showFindMatches();
}

void CQuarvexView::findNext() {
    if (m_findBar->text().isEmpty()) {
        openFindBar();
        return;
    }
    // One past the selected line, to leave the match just found. With no selection, -1 + 1 starts
    // at the first line.
    findFrom(reportList()->selectedRow() + 1);
}

void CQuarvexView::findFrom(int row) {
    // Report lines are compared as bytes, so the search text is turned into UTF-8 first.
    const QByteArray needle = m_findBar->text().toUtf8();
    const int found = m_reportModel->findFrom(std::string_view(needle.constData(), needle.size()), row);
    // Without a match the selection stays, and just the count in the bar changes.
    if (found >= 0) {
        reportList()->selectRow(found);
        reportList()->scrollTo(m_reportModel->index(found), QAbstractItemView::PositionAtCenter);
        // As if the user had selected the line: the commands take it.
        savePosition();
    }
    showFindMatches();
    emit stateChanged();
}

bool CQuarvexView::narrowsLines() const {
    return m_findBar->isVisibleTo(this) && m_findBar->onlyMatching() && !m_findBar->text().isEmpty();
}

void CQuarvexView::showOnlyMatchingLines() {
    // Nothing to undo when no line is hidden (a new report shows all its lines).
    if (!narrowsLines() && !m_linesNarrowed) return;
    narrowLines(0, m_reportModel->rowCount());
}

void CQuarvexView::narrowLines(int from, int to) {
    const bool narrow = narrowsLines();
    // Nothing is hidden and nothing is to be hidden. When narrowing has just ended, the loop still
    // has to run once to show the lines again.
    if (!narrow && !m_linesNarrowed) return;
    m_linesNarrowed = narrow;
    const QByteArray needle = m_findBar->text().toUtf8();
    const std::string_view text(needle.constData(), needle.size());
    SelectList* list = reportList();
    // Takes the rows from `from` up to but without `to`, so lines that arrive during a report are
    // handled without going over the earlier ones.
    for (int row = from; row < to; ++row) list->setRowHidden(row, narrow && !m_reportModel->lineHolds(row, text));
}

void CQuarvexView::showFindMatches() {
    const QByteArray needle = m_findBar->text().toUtf8();
    const ReportListModel::Matches found =
        m_reportModel->matches(std::string_view(needle.constData(), needle.size()), reportList()->selectedRow());
    // -1 tells the bar that the selected line is not one of the matches; the total is shown either
    // way.
    m_findBar->showMatches(found.place > 0 ? found.place : -1, found.total);
}

// ---- Resize --------------------------------------------------------------------

void CQuarvexView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLists();
    // The first layout has no valid old size and does not count as a resize.
    if (event->oldSize().isValid() && event->oldSize() != event->size()) reflowAfterResize();
}

void CQuarvexView::reflowAfterResize() {
    placeLists();
    if (m_logPath.isEmpty() || !m_listsCreated) return;
    // The lists hold every line: a new size only shows more or fewer of them.
    // Refresh stays offered after a resize; it runs the report again.
    m_resized = true;
    emit stateChanged();
}

}  // namespace quarvex::app
