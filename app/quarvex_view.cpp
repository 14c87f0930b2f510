#include "app/quarvex_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSettings>
#include <QStatusBar>

#include <cstring>
#include <vector>

#include "app/captioned_list.h"
#include "app/kinds_list_model.h"
#include "app/list_delegate.h"
#include "app/main_frame.h"
#include "app/quarvex_app.h"
#include "app/quarvex_doc.h"
#include "app/report_list_model.h"
#include "app/profile.h"
#include "engine/capacity.h"
#include "engine/engine.h"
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
constexpr int kKindsFirstBottom = 299;
constexpr int kKindsEntries = 18;
constexpr int kKindsExtra = 11;
// Tab stops of the report kinds list and the sub-kinds list, in dialog units.
constexpr int kKindsTabStop = 43;
constexpr int kSubKindsTabStop = 35;

constexpr char kFixedFace[] = "Courier New";

bool oneOf(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value) return true;
    return false;
}

// The restriction an entry of the sub-kinds list names: its text up to the
// first tab, searched from the second character.
std::string restrictionOf(const std::string& entry) {
    const size_t tab = entry.size() > 1 ? entry.find('\t', 1) : std::string::npos;
    return tab == std::string::npos ? entry : entry.substr(0, tab);
}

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
      m_kindsPane(new CaptionedList(this)),
      m_subKindsPane(new CaptionedList(this)),
      m_reportPane(new CaptionedList(this)),
      m_kindsModel(new KindsListModel(false, this)),
      m_subKindsModel(new KindsListModel(true, this)),
      m_reportModel(new ReportListModel(this)) {
    setObjectName(QStringLiteral("reportView"));
    const QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    m_state.largeCapacity = static_cast<int16_t>(
        settings.value(QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(kLargeLogsValue)), 0)
            .toInt() != 0);
    readAddressSettings();
    m_kindsPane->setObjectName(QStringLiteral("reportKinds"));
    m_subKindsPane->setObjectName(QStringLiteral("subKinds"));
    m_reportPane->setObjectName(QStringLiteral("report"));
    m_kindsPane->list()->setModel(m_kindsModel);
    m_subKindsPane->list()->setModel(m_subKindsModel);
    m_reportPane->list()->setModel(m_reportModel);

    m_dialogFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_dialogFont.setPointSize(8);
    m_kindsPane->setFont(m_dialogFont);
    m_subKindsPane->setFont(m_dialogFont);
    m_reportPane->captionLabel()->setFont(m_kindsPane->captionLabel()->font().resolve(m_dialogFont));
    m_kindsPane->list()->rowDelegate()->setTabStop(dialogUnitsX(kKindsTabStop));
    m_subKindsPane->list()->rowDelegate()->setTabStop(dialogUnitsX(kSubKindsTabStop));
    m_reportFont = makeReportFont();
    m_reportPane->list()->setFont(m_reportFont);

    connect(m_kindsPane->list(), &SelectList::userSelected, this, &CQuarvexView::onReportKindSelected);
    connect(m_subKindsPane->list(), &SelectList::userSelected, this, &CQuarvexView::onSubKindSelected);
    connect(m_reportPane->list(), &SelectList::userSelected, this, &CQuarvexView::onReportLineSelected);
    connect(m_reportPane->list(), &SelectList::userDoubleClicked, this, &CQuarvexView::onReportLineDoubleClicked);

    m_sink.bind(m_reportModel, m_reportPane->list(), m_subKindsModel);
    m_state.sink = &m_sink;
    destroyLists();
}

CQuarvexView::~CQuarvexView() {
    cancelNameLookups();
    if (m_state.sink == &m_sink) m_state.sink = &ListSink::detached();
}

SelectList* CQuarvexView::reportKindsList() const { return m_kindsPane->list(); }
SelectList* CQuarvexView::subKindsList() const { return m_subKindsPane->list(); }
SelectList* CQuarvexView::reportList() const { return m_reportPane->list(); }

int CQuarvexView::dialogUnitsX(int units) const {
    const QFontMetrics metrics(m_dialogFont);
    const int baseX = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    return units * baseX / 4;
}

QFont CQuarvexView::makeReportFont() const {
    QString family = QString::fromLatin1(kFixedFace);
    if (!QFontDatabase::hasFamily(family)) family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Sizes come from the profile; one that makes no font falls back to the default.
    font.setPointSizeF((m_fontSize > 0 ? m_fontSize : 80) / 10.0);
    return font;
}

// ---- Lists -----------------------------------------------------------------

void CQuarvexView::placeLists() {
    const int width = this->width(), height = this->height();
    const int entry = ListBoxDelegate::rowHeight(m_dialogFont);
    // The report kinds list holds its 17 entries without scrolling: it is
    // 18 entries + 11 pixels high, of which the caption bar takes what the
    // border and 17 entries leave.
    int kindsBottom = kKindsEntries * entry + kKindsExtra;
    if (entry <= 0) kindsBottom = kKindsFirstBottom;
    const int border = 2 * m_kindsPane->frameWidth();
    const int caption = qMax(entry, kindsBottom - border - (kKindsEntries - 1) * entry);
    for (CaptionedList* pane : {m_kindsPane, m_subKindsPane, m_reportPane}) pane->setCaptionHeight(caption);
    m_kindsPane->setGeometry(0, 0, kKindsRight, kindsBottom);
    m_subKindsPane->setGeometry(0, kindsBottom + 1, kKindsRight, qMax(0, height - kindsBottom - 1));
    m_reportPane->setGeometry(kKindsRight + 1, 0, qMax(0, width - kKindsRight - 1), height);
}

void CQuarvexView::createLists() {
    m_kindsModel->clear();
    m_subKindsModel->clear();
    m_reportModel->clear();
    m_kindsPane->setCaption(QStringLiteral("Report"));
    m_subKindsPane->setCaption(QStringLiteral("Types"));
    m_reportPane->setCaption(QString());
    m_reportPane->list()->setFont(m_reportFont);
    m_subKindsSelection = -1;
    // New lists show nothing: the next report fills its sub-kinds list.
    m_state.lastReportShown = -1;
    placeLists();
    for (CaptionedList* pane : {m_kindsPane, m_subKindsPane, m_reportPane}) pane->show();
    m_listsCreated = true;
    m_sink.bind(m_reportModel, m_reportPane->list(), m_subKindsModel);
    m_state.sink = &m_sink;
}

void CQuarvexView::destroyLists() {
    for (CaptionedList* pane : {m_kindsPane, m_subKindsPane, m_reportPane}) pane->hide();
    m_kindsModel->clear();
    m_subKindsModel->clear();
    m_reportModel->clear();
    m_subKindsSelection = -1;
    m_listsCreated = false;
}

void CQuarvexView::setReportCaption(const QString& caption) {
    m_reportPane->setCaption(caption);
    m_reportPane->captionLabel()->repaint();
}

void CQuarvexView::beginProgress() {
    endProgress();
    QStatusBar* bar = m_frame->statusBar();
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(m_frame->messagePane()->geometry());
    m_progress->show();
    m_progress->raise();
    m_progress->repaint();
    m_sink.setProgressBar(m_progress);
}

void CQuarvexView::endProgress() {
    m_sink.setProgressBar(nullptr);
    delete m_progress;
}

void CQuarvexView::recountNow() {
    recount(m_state);
    fillReportKinds();
}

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
    m_logPath = document.pathName();
    m_fontSize = m_frame->fontSize();
    loadLog();
    showCurrentReport();
    m_frame->updateTitle(document.title());
    emit stateChanged();
}

void CQuarvexView::loadLog() {
    if (m_logPath.isEmpty()) return;
    cancelNameLookups();
    m_state.ownSiteSource = 0;
    m_state.countsStale = 1;
    WaitCursor wait;
    m_frame->setWindowTitle(m_logPath);
    m_frame->repaint();
    resetPositions();
    m_reportFont = makeReportFont();
    createLists();
    beginProgress();
    const QByteArray path = QFile::encodeName(m_logPath);
    const char* arguments[] = {"quarvex", path.constData()};
    load(m_state, 2, arguments);
    m_sink.finish();
    m_frame->setIdleText(failedOnStandardLimit(m_state)
                             ? QStringLiteral("This log is too large for the standard tables: "
                                              "choose File > Large logs and open it again.")
                             : QString());
    if (!failed(m_state)) {
        recount(m_state);
        m_state.countsStale = 0;
        fillReportKinds();
        afterAddressLoad();
    }
    endProgress();
}

void CQuarvexView::closeLog() {
    if (m_logPath.isEmpty()) return;
    cancelNameLookups();
    destroyLists();
    unload(m_state);
    m_logPath.clear();
    m_frame->app().document().onNewDocument();
    m_frame->updateTitle(QString());
    m_state.historyShown = m_state.trackingShown = m_state.subsetShown = m_state.backEnabled = 0;
    m_resized = false;
}

// ---- Reports ---------------------------------------------------------------------

// Visitors and domains by domain type or country; numeric visitors by country
// when the load placed them in countries.
bool CQuarvexView::narrowsByDomainGroup(int reportNumber) const {
    return reportNumber == 6 || reportNumber == 7 || (reportNumber == kAddressesReport && placesAddresses(m_state));
}

void CQuarvexView::showCurrentReport() {
    m_state.historyShown = m_state.trackingShown = m_state.continued = m_state.backEnabled = 0;
    if (failed(m_state) || m_logPath.isEmpty() || !m_listsCreated) return;
    if (m_state.countsStale) recountNow();
    m_subKindsPane->setCaption(QStringLiteral("Types"));
    m_sink.clearReport();
    const std::string& restriction =
        m_reportNumber == 3 ? m_positions.fileTypeRestriction : m_positions.domainRestriction;
    // Room for the whole restriction: a title never cuts it.
    std::vector<char> title(restriction.size() + kSmallBufferSize);
    formatReportTitle(m_reportNumber, restriction.c_str(), title.data(), title.size());
    setReportCaption(displayText(title.data()));
    runReportCommand(m_state, m_reportNumber, m_positions.fileTypeRestriction.c_str(),
                     m_positions.domainRestriction.c_str());
    m_sink.finish();

    const bool refill = m_state.countsStale || m_replay || m_resized;
    SelectList* kinds = subKindsList();
    if (m_reportNumber == 3) {
        if (refill || m_state.lastReportShown != 3) {
            fillFileTypes(m_state);
            kinds->selectRow(m_positions.fileTypePosition.selection);
            kinds->setTopRow(m_positions.fileTypePosition.top);
            m_subKindsSelection = m_positions.fileTypePosition.selection;
        }
    } else if (narrowsByDomainGroup(m_reportNumber)) {
        if (refill || !narrowsByDomainGroup(m_state.lastReportShown)) {
            fillDomainGroups(m_state);
            kinds->selectRow(m_positions.domainPosition.selection);
            kinds->setTopRow(m_positions.domainPosition.top);
            m_subKindsSelection = m_positions.domainPosition.selection;
        }
    } else {
        m_sink.clearKinds();
        m_subKindsSelection = -1;
    }

    m_state.lastReportShown = m_reportNumber;
    reportList()->setTopRow(m_positions.savedTop[m_reportNumber]);
    reportList()->selectRow(m_positions.savedSelection[m_reportNumber]);
    m_positions.historyPosition = m_positions.trackingPosition = ListPosition();
    m_state.countsStale = 0;
    m_resized = false;
    m_replay = false;
}

void CQuarvexView::savePosition() {
    const ListPosition position{reportList()->selectedRow(), reportList()->topRow()};
    if (m_state.historyShown) {
        m_positions.historyPosition = position;
    } else if (m_state.trackingShown) {
        m_positions.trackingPosition = position;
    } else {
        m_positions.savedSelection[m_reportNumber] = position.selection;
        m_positions.savedTop[m_reportNumber] = position.top;
    }
}

bool CQuarvexView::selectedSummaryItem(NamedItem& item) {
    const int row = reportList()->selectedRow();
    const int lines = m_reportModel->lineCount();
    if (row < 0 || row >= lines - 3) return false;
    m_lineText.assign(m_reportModel->text(row));
    const size_t start = m_lineText.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    const size_t end = m_lineText.find("  ", start);
    item.name = m_lineText.substr(start, end == std::string::npos ? std::string::npos : end - start);
    item.symbol = m_reportModel->tag(row);
    return true;
}

bool CQuarvexView::selectedHistoryItem(NamedItem& item) {
    const int row = reportList()->selectedRow();
    if (row < 0 || row >= m_reportModel->lineCount()) return false;
    const int32_t tag = m_reportModel->tag(row);
    if (tag != kAccessTag && tag != kHeaderTag) return false;
    m_lineText.assign(m_reportModel->text(row));
    const size_t column = static_cast<size_t>(tag - 1);
    if (column >= m_lineText.size()) return false;
    size_t end;
    if (tag == kAccessTag) {
        item.reportNumber = 3;
        end = m_lineText.find(' ', column);
    } else if (m_lineText[0] != ' ') {
        item.reportNumber = 6;
        end = m_lineText.find(' ', column);
    } else if (m_lineText[column] == '[') {
        item.reportNumber = 14;
        end = m_lineText.find(']', column);
        if (end != std::string::npos) ++end;
    } else {
        item.reportNumber = 12;
        end = m_lineText.find(' ', column);
    }
    item.name = m_lineText.substr(column, end == std::string::npos ? std::string::npos : end - column);
    item.symbol = 0;
    return !item.name.empty();
}

void CQuarvexView::viewHistory(bool continuation) {
    if (!continuation) m_state.continued = 0;
    if (failed(m_state) || m_logPath.isEmpty() || !m_listsCreated) return;
    if (m_state.countsStale) {
        recountNow();
        m_state.countsStale = 0;
    }
    if (m_replay) {
        if (m_state.subsetShown) {
            m_resetCriteria = false;
        } else {
            m_resetCriteria = true;
            m_secondItem = m_baseItem;
        }
    } else if (m_state.historyShown) {
        NamedItem item;
        if (!selectedHistoryItem(item)) return;
        m_secondItem = item;
        if (m_state.subsetShown) {
            m_resetCriteria = false;
        } else {
            m_resetCriteria = true;
            m_baseItem = m_secondItem;
        }
    } else if (m_state.trackingShown) {
        NamedItem item;
        if (!selectedSummaryItem(item)) return;
        item.reportNumber = 1;
        m_secondItem = item;
        m_resetCriteria = false;
        m_state.subsetShown = 1;
        m_baseItem = m_trackedItem;
    } else {
        NamedItem item;
        if (!selectedSummaryItem(item)) return;
        item.reportNumber = m_reportNumber;
        m_secondItem = item;
        m_resetCriteria = true;
        m_baseItem = m_secondItem;
        if (m_reportNumber == kFilterReport && m_state.filterOn) {
            // A filtered item's history is shown with the filter off.
            m_state.filterOn = 0;
            m_state.countsStale = 1;
            recountNow();
        }
    }
    m_state.backEnabled = 1;
    m_replay = false;

    m_sink.clearReport();
    setReportCaption(displayText(historyTitle(m_baseItem.name, m_state.subsetShown ? &m_secondItem.name : nullptr)));

    beginProgress();
    {
        WaitCursor wait;
        if (showHistory(m_state, m_secondItem.reportNumber, m_secondItem.name.c_str(), m_secondItem.symbol,
                        m_resetCriteria))
            m_state.historyShown = 1;
        m_sink.finish();
        if (m_state.restorePosition) {
            reportList()->setTopRow(m_positions.historyPosition.top);
            reportList()->selectRow(m_positions.historyPosition.selection);
        }
    }
    endProgress();
}

void CQuarvexView::viewTracking() {
    if (failed(m_state) || m_logPath.isEmpty() || !m_listsCreated) return;
    if (m_state.countsStale) {
        recountNow();
        m_state.countsStale = 0;
    }
    NamedItem item;
    if (m_replay) {
        item = m_trackedItem;
    } else if (m_state.historyShown) {
        if (!selectedHistoryItem(item)) return;
    } else {
        if (!selectedSummaryItem(item)) return;
        item.reportNumber = m_reportNumber;
    }
    if (!m_replay) {
        m_trackedItem = item;
        m_state.backEnabled = 1;
        if (m_reportNumber == kFilterReport && m_state.filterOn) {
            m_state.filterOn = 0;
            m_state.countsStale = 1;
            recountNow();
        }
    }
    m_state.continued = 0;
    m_replay = false;
    m_sink.clearReport();
    setReportCaption(displayText(trackingTitle(item.name)));

    beginProgress();
    {
        WaitCursor wait;
        if (showTracking(m_state, item.reportNumber, item.name.c_str(), item.symbol)) {
            m_state.historyShown = 0;
            m_state.trackingShown = 1;
        }
        if (!m_state.historyShown) m_state.subsetShown = 0;
        m_sink.finish();
        if (m_state.restorePosition) {
            reportList()->setTopRow(m_positions.trackingPosition.top);
            reportList()->selectRow(m_positions.trackingPosition.selection);
        }
        m_positions.historyPosition = ListPosition();
    }
    endProgress();
}

void CQuarvexView::swapPositions(bool newFilterOn) {
    PositionSet& old = m_filterPositions[newFilterOn ? 0 : 1];
    const PositionSet& next = m_filterPositions[newFilterOn ? 1 : 0];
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
    reportList()->doItemsLayout();
    reportList()->viewport()->repaint();
    m_frame->setFontSize(m_fontSize);
}

// ---- Notifications -------------------------------------------------------------

void CQuarvexView::onReportKindSelected(int row) {
    if (m_resized) m_replay = true;
    m_reportNumber = row;
    showCurrentReport();
    emit stateChanged();
}

void CQuarvexView::onSubKindSelected(int row) {
    m_subKindsSelection = row;
    if (row >= 0 && row < m_subKindsModel->count()) {
        const ListPosition position{row, subKindsList()->topRow()};
        const std::string restriction = restrictionOf(m_subKindsModel->entry(row));
        if (m_reportNumber == 3) {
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
    m_state.restorePosition = 0;
    savePosition();
    if (m_state.historyShown) {
        const int row = reportList()->selectedRow();
        const bool limitLine = row >= 0 && m_reportModel->text(row).starts_with('*');
        if (limitLine) {
            m_state.continued = 1;
            m_replay = true;
            viewHistory(true);
        } else {
            m_state.subsetShown = 0;
            viewHistory();
        }
    } else if (!oneOf(m_reportNumber, {0, 2, 15})) {
        m_state.subsetShown = 0;
        viewHistory();
    }
    emit stateChanged();
}

void CQuarvexView::contextMenuEvent(QContextMenuEvent* event) {
    SelectList* list = reportList();
    if (!m_listsCreated || !list->isVisible()) return;
    const QPoint point = list->viewport()->mapFromGlobal(event->globalPos());
    if (point.x() <= 0 || point.y() <= 0) return;
    const int row = list->rowAt(point);
    if (row <= 0 || row >= m_reportModel->lineCount() - 3) return;
    list->selectRow(row);
    savePosition();
    const QRect line = list->rowRect(row);
    const QPoint at(event->globalPos().x() - 15, list->viewport()->mapToGlobal(line.bottomLeft()).y() + 1);
    m_frame->updateCommands();
    m_frame->popupMenu()->exec(at);
}

// ---- Commands ------------------------------------------------------------------

bool CQuarvexView::handlesCommand(int id) {
    switch (id) {
        case kHistory:
        case kSubset:
        case kTracking:
        case kAddToFilter:
        case kRemoveFromFilter:
        case kRefresh:
        case kBack:
        case kFileClose:
        case kFilePrint:
        case kFilePrintPreview:
        case kFilePrintSetup:
        case kFileAddressDatabase:
        case kFileCancelLookUp:
            return true;
        default:
            return findCommand(id) && findCommand(id)->checkable;
    }
}

void CQuarvexView::onCommand(int id) {
    switch (id) {
        case kHistory: onHistory(); break;
        case kSubset: onSubset(); break;
        case kTracking: onTracking(); break;
        case kAddToFilter: onAddToFilter(); break;
        case kRemoveFromFilter: onRemoveFromFilter(); break;
        case kRefresh: onRefresh(); break;
        case kBack: onBack(); break;
        case kFileClose: closeLog(); break;
        // Reports are read on screen: the printing commands do nothing.
        case kFilePrint:
        case kFilePrintPreview:
        case kFilePrintSetup:
            break;
        default:
            if (!onSettingsCommand(id)) onAddressCommand(id);
            break;
    }
}

void CQuarvexView::updateCommand(int id, CommandState& command) const {
    const EngineState& s = m_state;
    const int n = m_reportNumber;
    switch (id) {
        case kHistory: command.enabled = !oneOf(n, {0, 2, 15}); break;
        case kSubset: command.enabled = s.historyShown && !s.subsetShown; break;
        case kTracking: command.enabled = s.historyShown || (!s.trackingShown && !oneOf(n, {0, 1, 2, 15})); break;
        case kAddToFilter:
            // While a tracking is shown the rule decides nothing: the item stays enabled.
            if (s.historyShown) command.enabled = true;
            else if (!s.trackingShown) command.enabled = !oneOf(n, {0, 1, 2, 15, 16});
            break;
        case kRemoveFromFilter: command.enabled = !s.historyShown && !s.trackingShown && n == kFilterReport; break;
        case kRefresh: command.enabled = m_resized; break;
        case kBack: command.enabled = s.backEnabled; break;
        case kFileClose: command.enabled = !m_logPath.isEmpty(); break;
        case kFilePrint:
        case kFilePrintPreview:
        case kFilePrintSetup:
            command.enabled = false;
            break;
        default:
            if (!updateSettingsCommand(id, command)) updateAddressCommand(id, command);
            break;
    }
}

void CQuarvexView::onHistory() {
    m_state.restorePosition = 0;
    m_state.subsetShown = 0;
    viewHistory();
}

void CQuarvexView::onSubset() {
    m_state.restorePosition = 0;
    m_state.subsetShown = 1;
    viewHistory();
}

void CQuarvexView::onTracking() { viewTracking(); }

void CQuarvexView::onBack() {
    if (!m_state.subsetShown) {
        showCurrentReport();
        return;
    }
    m_state.continued = 0;
    m_state.subsetShown = 0;
    m_replay = true;
    m_state.restorePosition = 1;
    if (m_state.trackingShown) viewTracking();
    else viewHistory();
}

void CQuarvexView::onRefresh() {
    m_state.continued = 0;
    m_resized = false;
    m_replay = true;
    if (m_state.historyShown) viewHistory();
    else if (m_state.trackingShown) viewTracking();
    else showCurrentReport();
}

void CQuarvexView::onAddToFilter() {
    if (failed(m_state) || !m_listsCreated) return;
    NamedItem item;
    if (m_state.historyShown) {
        if (!selectedHistoryItem(item)) return;
        addToFilter(m_state, item.name.c_str(), 0);
        m_replay = true;
        if (!m_state.filterOn) {
            m_state.filterOn = 1;
            m_state.countsStale = 1;
        }
        viewHistory();
        return;
    }
    if (!selectedSummaryItem(item)) return;
    addToFilter(m_state, item.name.c_str(), item.symbol);
    const int row = reportList()->selectedRow();
    m_reportModel->remove(row);
    reportList()->selectRow(-1);
    m_state.countsStale = 1;
}

void CQuarvexView::onRemoveFromFilter() {
    if (failed(m_state) || !m_listsCreated) return;
    NamedItem item;
    if (!selectedSummaryItem(item)) return;
    removeFromFilter(m_state, item.name.c_str(), item.symbol);
    const int row = reportList()->selectedRow();
    m_reportModel->remove(row);
    reportList()->selectRow(-1);
    m_state.countsStale = 1;
    showFilterList(m_state, static_cast<SortMode>(m_state.sortMode));
    m_sink.finish();
}

// ---- Resize --------------------------------------------------------------------

void CQuarvexView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLists();
    if (event->oldSize().isValid() && event->oldSize() != event->size()) reflowAfterResize();
}

void CQuarvexView::keepVisibleLines() {
    SelectList* list = reportList();
    const int first = list->topRow();
    std::vector<std::pair<std::string, int32_t>> kept;
    size_t bytes = 0;
    for (int row = first; row < m_reportModel->lineCount() && static_cast<int>(kept.size()) < kKeptLines; ++row) {
        const std::string_view text = m_reportModel->text(row);
        // Each kept line takes its text and a terminating zero.
        if (bytes + text.size() + 1 > static_cast<size_t>(kKeptBytes)) break;
        bytes += text.size() + 1;
        kept.emplace_back(std::string(text), m_reportModel->tag(row));
    }
    m_reportModel->clear();
    for (const auto& [text, tag] : kept) m_reportModel->append(text, tag);
    m_reportModel->publish();
}

void CQuarvexView::reflowAfterResize() {
    placeLists();
    if (m_logPath.isEmpty() || !m_listsCreated) return;
    keepVisibleLines();
    reportList()->setFont(m_reportFont);
    reportList()->viewport()->repaint();
    m_subKindsModel->clear();
    m_subKindsSelection = -1;
    subKindsList()->viewport()->repaint();
    m_resized = true;
    emit stateChanged();
}

}  // namespace quarvex::app
