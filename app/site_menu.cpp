/*
 * Turns check marks in a menu into a restriction of the engine's reports. fillMenu builds the
 * items from the engine state each time the menu is about to show, so the marks follow the engine
 * and not the last click. A click goes through siteToggled, which collects the checked names, to
 * chooseSites, which passes them to the engine and then has the view show its report again.
 */
#include "app/site_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/quarvex_app.h"
#include "app/quarvex_view.h"
#include "reports/sites.h"

namespace quarvex::app {

SiteMenu::SiteMenu(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
    m_menu = new QMenu(QCoreApplication::translate("Sites", "We&b Sites"), frame.menuBar());
    m_menu->setObjectName(QStringLiteral("Sites"));
    QMenu* help = frame.menu(QStringLiteral("Help"));
    frame.menuBar()->insertMenu(help ? help->menuAction() : nullptr, m_menu);
    m_all = new QAction(QCoreApplication::translate("Sites", "&All Sites"), this);
    m_all->setObjectName(QStringLiteral("allSites"));
    m_all->setStatusTip(QCoreApplication::translate("Sites", "Show the records of every site again"));
    m_all->setCheckable(true);
    // triggered, unlike toggled, does not fire on setChecked(), so fillMenu can set the marks
    // without starting a choice.
    connect(m_all, &QAction::triggered, this, [this] { chooseSites({}); });
    connect(m_menu, &QMenu::aboutToShow, this, &SiteMenu::fillMenu);
    fillMenu();
}

void SiteMenu::fillMenu() {
    // The site items are the menu's own: clearing deletes them; All Sites is this menu part's.
    m_menu->clear();
    m_menu->addAction(m_all);
    const CQuarvexView* view = m_frame.view();
    const bool loaded = view && !view->logPath().isEmpty() && view->listsShown();
    const EngineState& state = m_frame.app().engine();
    const std::vector<std::string> sites = loaded ? siteNames(state) : std::vector<std::string>{};
    const std::vector<std::string> chosen = chosenSiteNames(state);
    m_all->setEnabled(loaded && !sites.empty());
    // No chosen site means no restriction. This also restores the mark when a click on the already
    // checked item has cleared it.
    m_all->setChecked(chosen.empty());
    if (!sites.empty()) m_menu->addSeparator();
    for (const std::string& site : sites) {
        QAction* action = m_menu->addAction(QString::fromStdString(site));
        action->setCheckable(true);
        action->setChecked(std::find(chosen.begin(), chosen.end(), site) != chosen.end());
        action->setStatusTip(QCoreApplication::translate("Sites", "Show the records of this site too, or no more"));
        connect(action, &QAction::triggered, this, &SiteMenu::siteToggled);
    }
}

void SiteMenu::siteToggled() {
    // Qt flips the mark before it emits triggered, so the marks are already the new choice: with
    // one site checked, a click on a second gives both. Unchecking the last one gives an empty
    // list, which stands for every site.
    QStringList names;
    for (const QAction* action : m_menu->actions())
        if (action != m_all && action->isCheckable() && action->isChecked()) names << action->text();
    chooseSites(names);
}

bool SiteMenu::chooseSites(const QStringList& names) {
    CQuarvexView* view = m_frame.view();
    if (!view || view->logPath().isEmpty()) return false;
    std::vector<std::string> sites;
    for (const QString& name : names) sites.push_back(name.toStdString());
    std::string unknown;
    // The qualifier is needed because the member of the same name hides the engine's function.
    // When the engine refuses, the method returns before the view and the status texts are
    // touched.
    if (!quarvex::chooseSites(m_frame.app().engine(), sites, unknown)) return false;
    view->showCurrentReport();
    m_frame.setIdleText(names.isEmpty() ? QString()
                                        : QCoreApplication::translate("Sites", "Sites %1").arg(names.join(QStringLiteral(", "))));
    m_frame.setMessageText(QString());
    return true;
}

}  // namespace quarvex::app
