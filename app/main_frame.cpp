#include "app/main_frame.h"

#include <QCoreApplication>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QWindow>

#include "app/app_icon.h"
#include "app/commands.h"
#include "app/lock_indicators.h"
#include "app/period_menu.h"
#include "app/site_menu.h"
#include "app/profile.h"
#include "app/quarvex_app.h"
#include "app/quarvex_view.h"
#include "app/recent_files.h"
#include "app/report_export.h"

namespace quarvex::app {

namespace {

constexpr const char* kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};

// A stored rectangle on the screen it is shown on: no larger than the
// screen's free area, and moved into it (another screen, another scale).
QRect fittedTo(const QRect& area, QRect outer) {
    outer.setSize(outer.size().boundedTo(area.size()));
    outer.moveLeft(qBound(area.left(), outer.left(), area.right() - outer.width() + 1));
    outer.moveTop(qBound(area.top(), outer.top(), area.bottom() - outer.height() + 1));
    return outer;
}

}  // namespace

CMainFrame::CMainFrame(CQuarvexApp& app) : m_app(app) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(applicationIcon());
    preCreateWindow();
    onCreate();
    m_view = new CQuarvexView(app.engine(), this);
    setCentralWidget(m_view);
    connect(m_view, &CQuarvexView::stateChanged, this, &CMainFrame::updateCommands);
    connect(m_view, &CQuarvexView::sortColumnClicked, this,
            [this](bool itemColumn) { dispatch(headerSortCommand(commandTarget(), itemColumn)); });
    updateCommands();
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
}

void CMainFrame::preCreateWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    const int w = size.width(), h = size.height();
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    settings.beginGroup(QLatin1String(kSettingsGroup));
    m_placement = QRect(settings.value(QStringLiteral("X"), w / 8).toInt(), settings.value(QStringLiteral("Y"), h / 8).toInt(),
                        settings.value(QStringLiteral("CX"), w * 6 / 8).toInt(),
                        settings.value(QStringLiteral("CY"), h * 6 / 8).toInt());
    m_fontSize = settings.value(QStringLiteral("FONT"), kDefaultFontSize).toInt();
    settings.endGroup();
    if (screen) m_placement = fittedTo(screen->availableGeometry(), m_placement);
    // The frame is not known before the window manager has framed the window:
    // place the client over the whole rectangle now and take the frame off
    // once it shows (fitFrameToPlacement).
    move(m_placement.topLeft());
    resize(m_placement.size());
}

void CMainFrame::fitFrameToPlacement() {
    if (m_placed || !isVisible()) return;
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    if (frameExtra.isNull()) return;
    m_placed = true;
    resize(m_placement.size() - frameExtra);
    if (frameGeometry().topLeft() != m_placement.topLeft()) move(m_placement.topLeft());
}

void CMainFrame::onCreate() {
    createMenus();
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    m_message = new QLabel(QCoreApplication::translate("Status", kIdleMessage), bar);
    m_message->setObjectName(QStringLiteral("messagePane"));
    m_message->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_message->setIndent(3);
    m_message->setTextFormat(Qt::PlainText);
    // The pane stretches over the free width; a long status text must not widen the window.
    m_message->setMinimumWidth(1);
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(m_message, 1);
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(QLatin1String(kIndicatorTexts[i]), bar);
        pane->setObjectName(QLatin1String(kIndicatorTexts[i]));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        bar->addPermanentWidget(pane);
        m_indicators[i] = pane;
    }
    refreshIndicators();
    qApp->installEventFilter(this);
}

QAction* CMainFrame::createAction(const Command& command) {
    auto* action = new QAction(QCoreApplication::translate("Command", command.menuText), this);
    action->setObjectName(QStringLiteral("command%1").arg(command.id));
    action->setData(command.id);
    action->setStatusTip(QCoreApplication::translate("Command", command.statusText));
    action->setCheckable(command.checkable());
    if (command.keys)
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(command.keys), QKeySequence::PortableText));
    // Disabled commands have no effect: QAction does not trigger while disabled.
    const int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { dispatch(id); });
    m_actions.insert(id, action);
    // Keys reach the command wherever the focus is in the window, also when its menu is hidden.
    addAction(action);
    return action;
}

void CMainFrame::watchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommands);
    connect(menu, &QMenu::aboutToHide, this, [this] { setMessageText(QString()); });
}

QMenu* CMainFrame::addMenu(const char* title) {
    QMenu* menu = menuBar()->addMenu(QCoreApplication::translate("Menu", title));
    menu->setObjectName(QString::fromLatin1(title).remove(QLatin1Char('&')));
    watchMenu(menu);
    return menu;
}

void CMainFrame::addCommands(QMenu* menu, MenuPlace place) {
    // A menu of choices draws radio marks; the update rules set them and may leave none set.
    QActionGroup* choices = nullptr;
    for (const Command& command : allCommands()) {
        if (command.menu != place) continue;
        if (command.separatorBefore && !menu->isEmpty()) menu->addSeparator();
        QAction* action = createAction(command);
        menu->addAction(action);
        if (command.effect != Effect::Picks) continue;
        if (!choices) {
            choices = new QActionGroup(menu);
            choices->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        choices->addAction(action);
    }
}

QMenu* CMainFrame::menu(const QString& title) const {
    return menuBar()->findChild<QMenu*>(title, Qt::FindDirectChildrenOnly);
}

void CMainFrame::createMenus() {
    QMenu* file = addMenu(QT_TRANSLATE_NOOP("Menu", "&File"));
    addCommands(file, MenuPlace::File);
    file->addSeparator();
    addCommands(file, MenuPlace::Recent);
    file->addSeparator();
    addCommands(file, MenuPlace::FileEnd);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "&Edit")), MenuPlace::Edit);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "&View")), MenuPlace::View);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "Ite&m")), MenuPlace::Item);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "F&ont")), MenuPlace::Font);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "&Width")), MenuPlace::Width);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "&Length")), MenuPlace::Length);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "&Top")), MenuPlace::Top);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "&Count")), MenuPlace::Count);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "&Sort")), MenuPlace::Sort);
    QMenu* filter = addMenu(QT_TRANSLATE_NOOP("Menu", "F&ilter"));
    addCommands(filter, MenuPlace::Filter);
    // The robots of chosen classes are hidden from a menu beside Hide Robots.
    auto* robotClasses = new QMenu(QCoreApplication::translate("Menu", "Hide Robots of C&lass"), filter);
    robotClasses->setObjectName(QStringLiteral("Hide Robots of Class"));
    addCommands(robotClasses, MenuPlace::RobotClasses);
    filter->insertMenu(m_actions.value(kAgentRules), robotClasses);
    watchMenu(robotClasses);
    addCommands(addMenu(QT_TRANSLATE_NOOP("Menu", "&Help")), MenuPlace::Help);
    // Commands that only keys reach: New (Ctrl+N) and printing (Ctrl+P, never enabled).
    for (const Command& command : allCommands())
        if (command.menu == MenuPlace::KeysOnly) createAction(command);

    // The report's export and its periods, each a menu part of its own.
    m_reportExport = new ReportExport(*this);
    m_periodMenu = new PeriodMenu(*this);
    m_siteMenu = new SiteMenu(*this);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("reportPopup"));
    for (int id : popupMenuItems()) {
        if (id == 0) m_popup->addSeparator();
        else m_popup->addAction(m_actions.value(id));
    }
    watchMenu(m_popup);
    // A pop-up menu is a window of its own, so its status tips do not reach the frame by themselves.
    connect(m_popup, &QMenu::hovered, this, [this](QAction* action) { setMessageText(action->statusTip()); });
    createToolbar();
}

void CMainFrame::createToolbar() {
    m_toolbar = addToolBar(QCoreApplication::translate("Menu", "Main toolbar"));
    m_toolbar->setObjectName(QStringLiteral("mainToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int id : toolbarItems()) m_toolbar->addAction(m_actions.value(id));
    // Away from their menu the filter's choices name the filter.
    m_actions.value(kFilterOff)->setIconText(QCoreApplication::translate("Status", "Filter Off"));
    m_actions.value(kFilterOn)->setIconText(QCoreApplication::translate("Status", "Filter On"));
    m_toolbar->addAction(m_periodMenu->chooseAction());
    m_toolbar->addAction(m_reportExport->exportAction());
    // Hidden through View > Toolbar only, which keeps the choice for the next run.
    m_toolbar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    const QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    m_toolbar->setVisible(settings.value(QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup),
                                                                        QLatin1String(kToolbarValue)),
                                         1)
                              .toInt() != 0);
}

bool CMainFrame::toolbarShown() const { return !m_toolbar->isHidden(); }

void CMainFrame::setToolbarShown(bool shown) {
    m_toolbar->setVisible(shown);
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    settings.setValue(QStringLiteral("%1/%2").arg(QLatin1String(kSettingsGroup), QLatin1String(kToolbarValue)),
                      shown ? 1 : 0);
}

void CMainFrame::updateRecentFileItems() {
    const RecentFileList& recent = m_app.recentFiles();
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* entry = m_actions.value(kFileMruFirst + i);
        if (i < recent.count()) {
            entry->setText(recent.menuText(i));
            entry->setVisible(true);
        } else if (i == 0) {
            entry->setText(QCoreApplication::translate("Command", findCommand(kFileMruFirst)->menuText));
            entry->setVisible(true);
        } else {
            entry->setVisible(false);
        }
    }
}

CommandTarget CMainFrame::commandTarget() const { return {*const_cast<CMainFrame*>(this), *m_view, m_app}; }

void CMainFrame::dispatch(int id) {
    // The status text of the item that started the command is done with, and
    // so is a note of the last command: the command may leave a new one.
    setIdleText(QString());
    const Command* command = findCommand(id);
    const CommandTarget target = commandTarget();
    if (command && !m_view->loading() && command->stateIn(target).enabled) command->run(target, *command);
    updateCommands();
}

void CMainFrame::updateCommands() {
    updateRecentFileItems();
    const CommandTarget target = commandTarget();
    for (const Command& command : allCommands()) {
        QAction* action = m_actions.value(command.id);
        // While a log loads, the Cancel button is the only command.
        CommandState state = m_view->loading() ? CommandState{false, false} : command.stateIn(target);
        action->setEnabled(state.enabled);
        if (action->isCheckable()) action->setChecked(state.checked);
    }
    m_reportExport->updateActions();
    m_periodMenu->updateActions();
}

void CMainFrame::updateTitle(const QString& documentTitle) {
    // Without a log the window is the program's alone.
    const QString program = QLatin1String(kApplicationTitle);
    setWindowTitle(documentTitle.isEmpty() || documentTitle == program ? program
                                                                       : documentTitle + QStringLiteral(" - ") + program);
}

void CMainFrame::setMessageText(const QString& text) {
    if (!text.isEmpty()) m_message->setText(text);
    else m_message->setText(m_idleText.isEmpty() ? QCoreApplication::translate("Status", kIdleMessage) : m_idleText);
}

void CMainFrame::setIdleText(const QString& text) {
    m_idleText = text;
    setMessageText(QString());
}

void CMainFrame::refreshIndicators() {
    const LockKeys keys = queryLockKeys();
    const bool on[3] = {keys.caps, keys.num, keys.scroll};
    // An indicator shows its text greyed while its lock is off.
    for (int i = 0; i < 3; ++i) m_indicators[i]->setEnabled(on[i]);
}

bool CMainFrame::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::StatusTip:
            setMessageText(static_cast<QStatusTipEvent*>(event)->tip());
            return true;
        // On X11 the frame becomes known with the move or resize that framing the window causes.
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize: {
            const bool handled = QMainWindow::event(event);
            fitFrameToPlacement();
            return handled;
        }
        default:
            return QMainWindow::event(event);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyRelease:
            if (watched == static_cast<QObject*>(windowHandle())) refreshIndicators();
            break;
        case QEvent::ApplicationActivate:
            refreshIndicators();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::destroyWindow() {
    if (m_destroyed) return;
    m_destroyed = true;
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    settings.beginGroup(QLatin1String(kSettingsGroup));
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QRect outer = frameGeometry();
        settings.setValue(QStringLiteral("X"), outer.x());
        settings.setValue(QStringLiteral("Y"), outer.y());
        settings.setValue(QStringLiteral("CX"), outer.width());
        settings.setValue(QStringLiteral("CY"), outer.height());
    }
    settings.setValue(QStringLiteral("FONT"), m_fontSize);
    settings.endGroup();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_view->loading()) {
        // The window closes once the cancelled load has let go of the engine.
        m_view->cancelLoad();
        connect(m_view, &CQuarvexView::loadEnded, this, &QWidget::close, Qt::SingleShotConnection);
        event->ignore();
        return;
    }
    destroyWindow();
    event->accept();
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Restoring a minimised window is a resize of the view, as on the platform it was made for.
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)) m_view->reflowAfterResize();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (m_view->loading() || urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    activateWindow();
    // A single-document program: the files dropped together are one log.
    QStringList paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) paths << url.toLocalFile();
    m_app.openDocumentFiles(paths);
    updateCommands();
}

}  // namespace quarvex::app
