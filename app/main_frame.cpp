#include "app/main_frame.h"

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
#include <QWindow>

#include "app/app_icon.h"
#include "app/commands.h"
#include "app/lock_indicators.h"
#include "app/period_menu.h"
#include "app/profile.h"
#include "app/quarvex_app.h"
#include "app/quarvex_view.h"
#include "app/recent_files.h"
#include "app/report_export.h"

namespace quarvex::app {

namespace {

constexpr const char* kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};

}  // namespace

CMainFrame::CMainFrame(CQuarvexApp& app) : m_app(app) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(applicationIcon());
    preCreateWindow();
    onCreate();
    m_view = new CQuarvexView(app.engine(), this);
    setCentralWidget(m_view);
    connect(m_view, &CQuarvexView::stateChanged, this, &CMainFrame::updateCommands);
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
    m_message = new QLabel(QLatin1String(kIdleMessage), bar);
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

QAction* CMainFrame::createAction(int id) {
    const CommandInfo* info = findCommand(id);
    auto* action = new QAction(info ? QString::fromLatin1(info->menuText) : QString(), this);
    action->setObjectName(QStringLiteral("command%1").arg(id));
    action->setData(id);
    if (info) {
        action->setStatusTip(QString::fromLatin1(info->statusText));
        action->setCheckable(info->checkable);
    }
    // Disabled commands have no effect: QAction does not trigger while disabled.
    connect(action, &QAction::triggered, this, [this, id] { dispatch(id); });
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::watchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommands);
    connect(menu, &QMenu::aboutToHide, this, [this] { setMessageText(QString()); });
}

QMenu* CMainFrame::addMenu(const char* title, std::span<const int> items) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
    menu->setObjectName(QString::fromLatin1(title).remove(QLatin1Char('&')));
    for (int id : items) {
        if (id == 0) menu->addSeparator();
        else menu->addAction(createAction(id));
    }
    watchMenu(menu);
    return menu;
}

void CMainFrame::markExclusive(QMenu* menu, int except) {
    // The update rules set the marks; the group only draws them as radio marks
    // and may leave none set.
    auto* group = new QActionGroup(menu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() != except) group->addAction(action);
}

QMenu* CMainFrame::menu(const QString& title) const {
    return menuBar()->findChild<QMenu*>(title, Qt::FindDirectChildrenOnly);
}

void CMainFrame::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    file->addAction(createAction(kFileOpen));
    file->addAction(createAction(kFileClose));
    file->addAction(createAction(kFileLargeLogs));
    file->addAction(createAction(kFileLogFormat));
    for (int id : {kFileAddressCountries, kFileAddressDatabase, kFileLookUpNames, kFileCancelLookUp})
        file->addAction(createAction(id));
    file->addSeparator();
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* entry = createAction(kFileMruFirst + i);
        entry->setStatusTip(QStringLiteral("Open this document"));
        file->addAction(entry);
    }
    m_recentSeparator = file->addSeparator();
    file->addAction(createAction(kAppExit));
    watchMenu(file);

    addMenu("&Edit", editMenu());
    m_actions.value(kEditCopy)->setShortcut(QKeySequence::Copy);
    m_actions.value(kEditSelectAll)->setShortcut(QKeySequence::SelectAll);
    m_actions.value(kEditFind)->setShortcut(QKeySequence::Find);
    m_actions.value(kEditFindNext)->setShortcut(QKeySequence::FindNext);
    addMenu("F&ont", fontMenu());
    // Menus of exclusive choices show radio marks; Variable is a switch of its own.
    markExclusive(addMenu("&Width", widthMenu()), kWidthVariable);
    markExclusive(addMenu("&Length", lengthMenu()));
    markExclusive(addMenu("&Top", topMenu()));
    markExclusive(addMenu("&Count", countMenu()));
    markExclusive(addMenu("&Sort", sortMenu()));
    addMenu("F&ilter", filterMenu());
    // Back is a command of the menu bar itself.
    menuBar()->addAction(createAction(kBack));
    addMenu("&Help", std::span<const int>());
    QMenu* help = menu(QStringLiteral("Help"));
    help->addAction(createAction(kAppAbout));

    // The report's export and its periods, each a menu part of its own.
    m_reportExport = new ReportExport(*this);
    m_periodMenu = new PeriodMenu(*this);

    // Commands that only keys reach: New (Ctrl+N) and the printing commands,
    // which the view keeps disabled (Ctrl+P does nothing).
    QAction* newFile = createAction(kFileNew);
    newFile->setShortcut(QKeySequence(QKeySequence::New));
    addAction(newFile);
    QAction* print = createAction(kFilePrint);
    print->setShortcut(QKeySequence(QKeySequence::Print));
    addAction(print);
    addAction(createAction(kFilePrintPreview));
    addAction(createAction(kFilePrintSetup));

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("reportPopup"));
    for (int id : popupMenuItems()) {
        if (id == 0) m_popup->addSeparator();
        else m_popup->addAction(m_actions.value(id) ? m_actions.value(id) : createAction(id));
    }
    watchMenu(m_popup);
    // A pop-up menu is a window of its own, so its status tips do not reach the frame by themselves.
    connect(m_popup, &QMenu::hovered, this, [this](QAction* action) { setMessageText(action->statusTip()); });
}

void CMainFrame::updateRecentFileItems() {
    const RecentFileList& recent = m_app.recentFiles();
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* entry = m_actions.value(kFileMruFirst + i);
        if (i < recent.count()) {
            entry->setText(recent.menuText(i));
            entry->setVisible(true);
        } else if (i == 0) {
            entry->setText(QStringLiteral("Recent File"));
            entry->setVisible(true);
        } else {
            entry->setVisible(false);
        }
    }
}

void CMainFrame::dispatch(int id) {
    // The status text of the item that started the command is done with, also
    // for Back on the menu bar, which closes no menu that would restore it.
    setMessageText(QString());
    if (CQuarvexView::handlesCommand(id)) m_view->onCommand(id);
    else if (CQuarvexApp::handlesCommand(id)) m_app.onCommand(id);
    updateCommands();
}

void CMainFrame::updateCommands() {
    updateRecentFileItems();
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        const int id = it.key();
        CommandState command;
        // While a log loads, the Cancel button is the only command.
        if (m_view->loading()) command.enabled = false;
        else if (CQuarvexView::handlesCommand(id)) m_view->updateCommand(id, command);
        else if (CQuarvexApp::handlesCommand(id)) m_app.updateCommand(id, command);
        else command.enabled = false;
        QAction* action = it.value();
        action->setEnabled(command.enabled);
        if (action->isCheckable()) action->setChecked(command.checked);
    }
}

void CMainFrame::updateTitle(const QString& documentTitle) {
    setWindowTitle(documentTitle + QStringLiteral(" - ") + QLatin1String(kApplicationTitle));
}

void CMainFrame::setMessageText(const QString& text) {
    if (!text.isEmpty()) m_message->setText(text);
    else m_message->setText(m_idleText.isEmpty() ? QString::fromLatin1(kIdleMessage) : m_idleText);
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
