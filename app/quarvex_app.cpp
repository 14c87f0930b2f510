/*
 * Runs the application from its command line to its exit and holds the path by which logs are
 * opened. openDocumentFiles checks the files first and then hands them to the document, the recent
 * list and the view, which loads them into the shared engine state; a refused set leaves the open
 * log as it was. The frame has to exist before onFileNew, which reaches the view through it, and
 * has to outlast exitInstance, which tells of a failed filter save.
 */
#include "app/quarvex_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include "app/about_box.h"
#include "app/filter_save_notice.h"
#include "app/handbook.h"
#include "app/main_frame.h"
#include "app/profile.h"
#include "app/quarvex_doc.h"
#include "app/quarvex_view.h"
#include "reports/report_commands.h"
#include "engine/load/engine.h"

namespace quarvex::app {

namespace {

// Rotated (access.log.1), Apache-named (access_log) and compressed logs are logs too.
constexpr char kFileFilter[] =
    QT_TRANSLATE_NOOP("Message", "Log files (*.log *.log.* *_log *_log.* *.gz *.bz2 *.xz *.zst);;All Files (*)");

// The files named on the command line, the arguments that are not options:
// several are one log, as when File Open picks them together.
QStringList commandLineFiles(const QStringList& arguments) {
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is taken as a file name, while "-x" is an option and is skipped.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() == 1) files << argument;
    }
    return files;
}

}  // namespace

// The frame is made in initInstance, so m_frame is null until then.
CQuarvexApp::CQuarvexApp(QObject* parent)
    : QObject(parent),
      m_engine(std::make_unique<EngineState>()),
      m_document(std::make_unique<CQuarvexDoc>()),
      m_recentFiles(kRecentFileCount) {}

CQuarvexApp::~CQuarvexApp() {
    // The window goes first, but the frame object lives until exitInstance has used it as the
    // parent of its notice. Resetting it last also lets the view take its sink out of an engine
    // state that still exists.
    if (m_frame) m_frame->destroyWindow();
    exitInstance();
    m_frame.reset();
}

bool CQuarvexApp::initInstance(const QStringList& arguments) {
    {
        QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
        // Read before a file is opened, because opening writes the list back: read later, the
        // stored entries would be lost.
        m_recentFiles.read(settings);
    }
    const QStringList files = commandLineFiles(arguments);

    // A New command creates the frame, the view and an empty document.
    m_frame = std::make_unique<CMainFrame>(*this);
    // Connected before onFileNew, so that the title set there already reaches the frame.
    connect(m_document.get(), &CQuarvexDoc::titleChanged, m_frame.get(), &CMainFrame::updateTitle);
    onFileNew();
    m_frame->show();
    m_frame->repaint();

    if (!files.isEmpty() && !openDocumentFiles(files)) return false;
    // Files can be dropped once the command line's log is in, not while it loads.
    m_frame->setAcceptDrops(true);
    m_frame->updateCommands();
    return true;
}

int CQuarvexApp::exitInstance() {
    // Both a caller and the destructor may come here; the flag keeps the unload to one.
    if (m_exited) return 0;
    m_exited = true;
    unload(*m_engine);
    tellFailedFilterSave(m_frame.get(), *m_engine);
    writeRecentFiles();
    return 0;
}

void CQuarvexApp::writeRecentFiles() const {
    QSettings settings{QLatin1String(kProfileOrganisation), QLatin1String(kProfileApplication)};
    m_recentFiles.write(settings);
}

bool CQuarvexApp::openDocumentFile(const QString& path) { return openDocumentFiles(QStringList{path}); }

bool CQuarvexApp::openDocumentFiles(const QStringList& paths) {
    QStringList fullPaths;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Absolute and cleaned, so the recent list and a later reload do not depend on the working
        // directory.
        const QString fullPath = QDir::cleanPath(info.absoluteFilePath());
        QFile file(fullPath);
        QString problem;
        // Opening a pipe would wait for a writer: only regular files are opened.
        if (info.isDir()) problem = QCoreApplication::translate("Message", "It is a folder.");
        else if (info.exists() && !info.isFile()) problem = QCoreApplication::translate("Message", "It is not a regular file.");
        else if (!file.open(QIODevice::ReadOnly)) problem = file.errorString();
        if (!problem.isEmpty()) {
            QMessageBox::warning(m_frame.get(), QLatin1String(kApplicationTitle),
                                 QCoreApplication::translate("Message", "Cannot open the file %1.\n%2").arg(QDir::toNativeSeparators(fullPath), problem));
            // One bad file refuses the whole set, before the document is touched.
            return false;
        }
        fullPaths << fullPath;
    }
    m_document->serialize();
    m_document->setPathName(fullPaths.first());
    // From a, b, c the first is the path and b, c go here. A single file passes an empty list,
    // which drops the rest of the set before it.
    m_document->setMorePaths(fullPaths.mid(1));
    m_recentFiles.add(RecentFileList::entryOf(fullPaths));
    // Written before the load, so the entry stays even if the load fails or is cancelled.
    writeRecentFiles();
    m_frame->view()->onInitialUpdate(*m_document);
    m_frame->updateCommands();
    return true;
}

void CQuarvexApp::onFileNew() {
    m_document->onNewDocument();
    m_document->setTitle(QLatin1String(kApplicationTitle));
    // With an empty path the view has nothing to load.
    m_frame->view()->onInitialUpdate(*m_document);
}

void CQuarvexApp::onFileOpen() {
    const QString start = m_document->pathName().isEmpty() ? QString() : QFileInfo(m_document->pathName()).absolutePath();
    // Several files chosen together are one log.
    const QStringList paths =
        QFileDialog::getOpenFileNames(m_frame.get(), QCoreApplication::translate("Message", "Open"), start, QCoreApplication::translate("Message", kFileFilter));
    if (!paths.isEmpty()) openDocumentFiles(paths);
}

void CQuarvexApp::onAppAbout() {
    CAboutBox box(m_frame.get());
    box.exec();
}

void CQuarvexApp::onHandbook() { showHandbook(m_frame.get()); }

void CQuarvexApp::onAppExit() { m_frame->close(); }

void CQuarvexApp::openRecentFile(int index) {
    if (index < 0 || index >= m_recentFiles.count()) return;
    const QStringList paths = RecentFileList::pathsOf(m_recentFiles.path(index));
    // An entry that cannot be opened leaves the list (a failed open changes nothing else).
    if (!openDocumentFiles(paths)) {
        // The failed open returned before adding to the list, so the index still names the same
        // entry.
        m_recentFiles.remove(index);
        writeRecentFiles();
    }
}

}  // namespace quarvex::app
