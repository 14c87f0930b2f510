// The Sites menu, beside the Period menu: for a log whose format names the
// site (virtual host), every site of the log to check, and All Sites. The
// checked sites restrict every report as a period does: a recount by a
// walk of the history, not a new load.
#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

namespace quarvex::app {

class CMainFrame;

class SiteMenu final : public QObject {
    Q_OBJECT
public:
    explicit SiteMenu(CMainFrame& frame);

    // Restricts the reports to the sites named (every site for none) and
    // shows the report again; false when one is not a site of the log.
    bool chooseSites(const QStringList& names);
    QMenu* menu() const { return m_menu; }
    // The sites of the log as items, checked when chosen, after All Sites;
    // made again each time the menu opens.
    void fillMenu();

private:
    void siteToggled();

    CMainFrame& m_frame;
    QMenu* m_menu;
    QAction* m_all;
};

}  // namespace quarvex::app
