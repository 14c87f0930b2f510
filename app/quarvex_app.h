// The application object: owns the engine state, the document and the main
// frame; starts up, opens logs through one path, and shuts down.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "app/recent_files.h"
#include "reports/engine_state.h"

namespace quarvex::app {

class CMainFrame;
class CQuarvexDoc;

class CQuarvexApp final : public QObject {
    Q_OBJECT
public:
    explicit CQuarvexApp(QObject* parent = nullptr);
    ~CQuarvexApp() override;

    // Startup with the program's arguments (element 0 is the program). False
    // when the program should end: a file named on the command line could
    // not be opened. Several files named there are one log.
    bool initInstance(const QStringList& arguments);
    // Releases a held log (writing its filter list) once.
    int exitInstance();

    // The one open path of File Open, the recent-file list, the command line
    // and dropped files: checks the file can be read, then loads it. A file
    // that cannot be read is reported and changes nothing.
    bool openDocumentFile(const QString& path);
    // Opens several files as one log (a rotated set, several servers).
    bool openDocumentFiles(const QStringList& paths);

    void onFileNew();
    void onFileOpen();
    void onAppAbout();
    void onHandbook();
    void onAppExit();
    void openRecentFile(int index);


    EngineState& engine() { return *m_engine; }
    CQuarvexDoc& document() { return *m_document; }
    CMainFrame* mainFrame() const { return m_frame.get(); }
    const RecentFileList& recentFiles() const { return m_recentFiles; }

private:
    void writeRecentFiles() const;

    // Declared first: the frame and its view go before the state they work on.
    std::unique_ptr<EngineState> m_engine;
    std::unique_ptr<CQuarvexDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    RecentFileList m_recentFiles;
    bool m_exited = false;
};

}  // namespace quarvex::app
