// The main window: menu bar, status bar with its indicators, the window
// placement and font size kept in the profile, and the command routing with
// its update rules.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QRect>

#include "app/commands.h"

class QLabel;
class QMenu;
class QToolBar;

namespace quarvex::app {

class CQuarvexApp;
class CQuarvexView;
class PeriodMenu;
class SiteMenu;
class ReportExport;

class CMainFrame final : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CQuarvexApp& app);
    ~CMainFrame() override;

    CQuarvexView* view() const { return m_view; }
    CQuarvexApp& app() const { return m_app; }

    // The report font size in tenths of a point, stored at exit.
    int fontSize() const { return m_fontSize; }
    void setFontSize(int tenths) { m_fontSize = tenths; }
    // The window placement read at creation (outer rectangle).
    QRect placement() const { return m_placement; }

    QAction* action(int id) const { return m_actions.value(id); }
    QMenu* popupMenu() const { return m_popup; }
    ReportExport* reportExport() const { return m_reportExport; }
    PeriodMenu* periodMenu() const { return m_periodMenu; }
    SiteMenu* siteMenu() const { return m_siteMenu; }
    QMenu* menu(const QString& title) const;
    QToolBar* toolbar() const { return m_toolbar; }
    bool toolbarShown() const;
    // Shows or hides the main toolbar, kept for the next run.
    void setToolbarShown(bool shown);

    // Status bar.
    QLabel* messagePane() const { return m_message; }
    QLabel* indicatorPane(int index) const { return m_indicators[index]; }
    // Shows a text in the message pane; an empty text shows the idle message.
    void setMessageText(const QString& text);
    // What the message pane shows when idle instead of "Ready" (empty: "Ready").
    void setIdleText(const QString& text);
    void refreshIndicators();

    // Runs a command the way a menu item or a key would, then the update rules.
    void dispatch(int id);
    // The update rules of every command; run before a menu opens and after every command.
    void updateCommands();

    // Caption from the document's title.
    void updateTitle(const QString& documentTitle);

    // Writes the placement (unless minimised or maximised) and the font size.
    void destroyWindow();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void preCreateWindow();
    // Once the window manager's frame is known, gives the frame the stored outer rectangle.
    void fitFrameToPlacement();
    void onCreate();
    void createMenus();
    QAction* createAction(const Command& command);
    QMenu* addMenu(const char* title);
    // Adds the table's commands of `place` to `menu`, in table order.
    void addCommands(QMenu* menu, MenuPlace place);
    void createToolbar();
    void watchMenu(QMenu* menu);
    CommandTarget commandTarget() const;
    void updateRecentFileItems();

    CQuarvexApp& m_app;
    CQuarvexView* m_view = nullptr;
    QHash<int, QAction*> m_actions;
    QMenu* m_popup = nullptr;
    ReportExport* m_reportExport = nullptr;
    PeriodMenu* m_periodMenu = nullptr;
    SiteMenu* m_siteMenu = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_message = nullptr;
    QString m_idleText;
    QLabel* m_indicators[3] = {};
    int m_fontSize = 80;
    QRect m_placement;
    // The frame has been fitted to m_placement (the window manager framed the window).
    bool m_placed = false;
    bool m_destroyed = false;
};

}  // namespace quarvex::app
