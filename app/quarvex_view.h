// The report browser: the report kinds list, the sub-kinds list and the report
// list, with the navigation between summary reports, histories and trackings.
// The engine state belongs to the application; the view works on it through
// the report commands and writes nothing but its own lists.
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/list_sink.h"
#include "app/log_follower.h"
#include "app/log_loader.h"
#include "app/position_set.h"
#include "app/view_modes.h"
#include "engine/load/load_options.h"
#include "engine/classifiers/name_resolver.h"
#include "reports/engine_state.h"

class QProgressBar;
class QPushButton;
class QSplitter;

namespace quarvex::app {

class CMainFrame;
class CQuarvexDoc;
class CaptionedList;
class FindBar;
class KindsListModel;
class ReportHeader;
class ReportListModel;
class SelectList;

class CQuarvexView final : public QWidget {
    Q_OBJECT
public:
    CQuarvexView(EngineState& state, CMainFrame* frame);
    ~CQuarvexView() override;

    // Document cycle.
    void onInitialUpdate(const CQuarvexDoc& document);
    // Loads the log off the window's thread; returns when the load has ended.
    void loadLog();
    void closeLog();
    // A load is running: the engine state is not the window's to read.
    bool loading() const { return m_loading; }
    // The settings of the next load.
    LoadOptions& loadOptions() { return m_loadOptions; }
    const LoadOptions& loadOptions() const { return m_loadOptions; }
    const ViewModes& modes() const { return m_modes; }
    void cancelLoad();

    // Report browser operations.
    // What a selection of entry `row` in the report kinds list does.
    void selectReport(int row);
    void showCurrentReport();
    void fillReportKinds();
    void viewHistory(bool continuation = false);
    void viewTracking();
    void savePosition();
    void swapPositions(bool newFilterOn);
    void resetPositions();
    void applyFont();
    // Fits the lists to a new size (a resize, or a restore from minimised); they keep their lines.
    void reflowAfterResize();

    // What the table of commands (commands.cpp) asks and runs.
    const EngineState& engine() const { return m_state; }
    bool logOpen() const { return !m_logPath.isEmpty(); }
    bool resized() const { return m_resized; }
    bool looksUpNames() const { return m_lookUpNames; }
    bool lineSelected() const;
    bool hasLines() const;
    // The selected line carries an item that History, Tracking and the filter commands can take.
    bool selectionCarriesItem() const;
    void showItemHistory();
    void showItemSubset();
    void showItemTracking();
    void back();
    void refresh();
    void addSelectedToFilter();
    void removeSelectedFromFilter();
    void copySelectedLines();
    void selectAllLines();
    void openFindBar();
    void findNext();
    // The settings menus (view_settings.cpp).
    void setReportFontSize(int tenths);
    void toggleVariableWidth();
    void setWidth(int characters);
    void setHistoryLength(int lines);
    void setTop(int items);
    void setCountBytes(bool bytes);
    void setSortMode(int mode);
    void setFilter(bool on);
    // The classes of robots whose records every report leaves out (bit n: class n).
    void setHiddenRobotClasses(int16_t classes);
    void chooseAgentRules();
    void chooseFilterListFile();
    // The settings of the next load, kept for the next run.
    void toggleLargeLogs();
    void chooseLineFormat();
    // Countries and host names of numeric visitors (address_settings.cpp).
    void toggleAddressCountries();
    void chooseAddressDatabase();
    void toggleLookUpNames();
    void cancelLookUp();
    // File > Follow Log and the snapshot setting (follow_log.cpp).
    bool following() const;
    void toggleFollowLog();
    bool keepsSnapshots() const { return m_keepSnapshots; }
    void toggleKeepSnapshots();
    // Reads what was added to the followed log and shows again what is shown,
    // at the same place; the frame's status bar tells the time and the new records.
    void updateFollowedLog();
    // The least time between two updates (kDefaultFollowSeconds unless a test sets its own).
    void setFollowInterval(int milliseconds) { m_followInterval = milliseconds; }

    // The resolver of the name look-ups (the system's unless a test sets its own).
    void setNameResolver(std::shared_ptr<NameResolver> resolver) { m_resolver = std::move(resolver); }
    bool lookingUpNames() const { return m_nameLookups != nullptr; }

    // The state the frame and the tests look at.
    const QString& logPath() const { return m_logPath; }
    int reportNumber() const { return m_reportNumber; }
    int fontSize() const { return m_fontSize; }
    bool listsShown() const { return m_listsCreated; }
    const QFont& reportFont() const { return m_reportFont; }
    const PositionSet& positions() const { return m_positions; }
    const NamedItem& baseItem() const { return m_baseItem; }
    CaptionedList* reportKindsPane() const { return m_kindsPane; }
    CaptionedList* subKindsPane() const { return m_subKindsPane; }
    CaptionedList* reportPane() const { return m_reportPane; }
    ReportHeader* reportHeader() const { return m_header; }
    SelectList* reportKindsList() const;
    SelectList* subKindsList() const;
    SelectList* reportList() const;
    const ReportListModel& reportLines() const { return *m_reportModel; }
    const KindsListModel& reportKinds() const { return *m_kindsModel; }
    const KindsListModel& subKinds() const { return *m_subKindsModel; }
    QProgressBar* progressBar() const { return m_progress; }
    FindBar* findBar() const { return m_findBar; }
    // What the report list shows, with its structured items.
    const ListSink& reportSink() const { return m_sink; }

    // Lines a resize keeps, and the bytes they may take together.
    static constexpr int kKeptLines = 100;
    static constexpr int kKeptBytes = 10000;

signals:
    // A notification changed what the commands' update rules look at.
    void stateChanged();
    // A load has ended, completed, failed or cancelled.
    void loadEnded();
    // A click on the summary report's header: on its item column, or on a count column.
    void sortColumnClicked(bool itemColumn);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Notifications of the lists.
    void onSubKindSelected(int row);
    void onReportLineSelected();
    void onReportLineDoubleClicked();

    // Selects the first line from `row` on (going round) that holds the find text.
    void findFrom(int row);
    void showFindMatches();
    // With "Only matching lines" on, hides the report lines without the find text; else shows all.
    void showOnlyMatchingLines();
    bool narrowsLines() const;
    // Hides or shows lines [from, to) by the find text.
    void narrowLines(int from, int to);

    void readAddressSettings();
    void readSnapshotSetting();
    // The load of the log the options name, on the loader's thread; with a
    // snapshot kept after it when the setting asks for one.
    LogLoader::Outcome runLoad(ReportSink& shown);
    bool keepsSnapshotOfThisLoad() const;
    // Back at the place of the user after an update: the line of the item
    // that was selected in a summary report, else the same line.
    void selectAgain(const NamedItem& selected, bool hadItem);
    // A setting of the load changed (the countries, the filter list file): the open log is loaded again.
    void reloadLog();
    // After a good load: the hint about numeric visitors, and the look-ups.
    void showInputNotes();
    void afterAddressLoad();
    bool narrowsByDomainGroup(int reportNumber) const;
    bool listsAddressCountries(int reportNumber) const;
    void startNameLookups();
    void showNameLookupProgress(int done, int total);
    void finishNameLookups();
    void cancelNameLookups();
    // Shows again what is shown, after a change of what the counts leave out.
    void showAgainRecounted();

    // The item on the selected line, false when it carries none.
    bool selectedSummaryItem(NamedItem& item) const;
    // The item of a summary line; empty for a line that carries none (the closing lines).
    std::string_view summaryItemAt(int row) const;
    // The total and the blank lines that close a summary report.
    static constexpr int kSummaryClosingLines = 3;
    bool selectedHistoryItem(NamedItem& item) const;

    // Lists.
    void createLists();
    void destroyLists();
    void placeLists();
    void placeLeftColumn();
    void setReportCaption(const QString& caption);
    // Shows the column header over a summary report, lined up with its lines
    // and showing its sort; hides it over any other report.
    void syncHeader();
    void setListsEnabled(bool enabled);
    // The bytes of the log's files together.
    int64_t logBytes() const;
    // After a load that a standard table could not hold: offers to load it
    // again with Large logs; true when it was (the load has then run).
    bool offerLargeLogs();
    // Runs the recount a change of the filter or the counts left pending, and
    // refills the report kinds list with the new counts.
    void recountIfStale();
    // A filtered item's history and tracking are shown with the filter off.
    void unfilterFilteredItem();
    // A log is shown and loaded without failure: the reports can run.
    bool canNavigate() const;
    // Runs a history or a tracking under `title` with the progress bar, then
    // shows its saved position when Back asked for it, else its top.
    void runNavigation(const QString& title, const ListPosition& saved, const std::function<void()>& run);
    static void showPosition(SelectList* list, const ListPosition& position);
    // The progress bar in the status bar, with a Cancel button for a load.
    void beginProgress(bool cancellable = false);
    void endProgress();
    QFont makeReportFont() const;
    int dialogUnitsX(int units) const;

    EngineState& m_state;
    CMainFrame* m_frame;

    QSplitter* m_splitter;
    // Holds the report kinds list above the sub-kinds list.
    QWidget* m_leftColumn;
    bool m_splitterPlaced = false;
    CaptionedList* m_kindsPane;
    CaptionedList* m_subKindsPane;
    CaptionedList* m_reportPane;
    KindsListModel* m_kindsModel;
    KindsListModel* m_subKindsModel;
    ReportListModel* m_reportModel;
    ReportHeader* m_header;
    FindBar* m_findBar;
    ListSink m_sink;
    QPointer<QProgressBar> m_progress;
    QPointer<QPushButton> m_cancel;
    LogLoader m_loader;
    bool m_loading = false;
    bool m_listsCreated = false;
    // Some report lines are hidden by "Only matching lines".
    bool m_linesNarrowed = false;

    QFont m_dialogFont;
    QFont m_reportFont;

    QString m_logPath;
    QStringList m_morePaths;
    // The settings of the next load, built from the profile and the menus.
    LoadOptions m_loadOptions;
    ViewModes m_modes;
    // The last load failed: its lists show why, and there is nothing to navigate.
    bool m_loadFailed = false;
    int m_reportNumber = 0;
    int m_fontSize = 80;
    bool m_replay = false;
    bool m_resized = false;
    NamedItem m_trackedItem;
    // The tracking shown was opened from a line of a history.
    bool m_trackingFromHistory = false;
    NamedItem m_baseItem;
    NamedItem m_secondItem;
    bool m_resetCriteria = true;
    // The log was loaded again under a subset: its base history sets the criteria anew.
    bool m_criteriaStale = false;
    PositionSet m_positions;
    // The positions kept for each filter state: [0] off, [1] on.
    PositionSet m_filterPositions[2];

    // Host names of numeric visitors, looked up on a thread of their own.
    bool m_lookUpNames = false;
    bool m_addressHintGiven = false;
    int m_lookupGeneration = 0;
    std::shared_ptr<NameResolver> m_resolver;
    struct NameLookupRun;
    std::shared_ptr<NameLookupRun> m_nameLookups;

    // File > Follow Log, and whether loads keep snapshots.
    LogFollower* m_follower;
    // The bytes of the log's files when the last load began.
    int64_t m_loadedBytes = 0;
    int m_followInterval;
    bool m_keepSnapshots = true;
};

}  // namespace quarvex::app
