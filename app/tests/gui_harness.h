// Helpers of the GUI tests: fixture logs in folders of their own, the program
// driven through its real window, and reference output of the reports library.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/quarvex_app.h"
#include "engine/classifiers/name_resolver.h"
#include "reports/engine_state.h"
#include "output/text_sink.h"

class QSettings;
class QWidget;

namespace quarvex::app {
class CMainFrame;
class CQuarvexView;
class SelectList;
}  // namespace quarvex::app

namespace quarvex::app::test {

struct Line {
    std::string text;
    int32_t tag = 0;
    bool operator==(const Line&) const = default;
};
using Lines = std::vector<Line>;

// Readable form of lines for failure messages.
QString describe(const Lines& lines);

// A temporary folder for logs: the engine writes its filter list beside the log.
class LogFolder {
public:
    LogFolder();
    bool isValid() const { return m_dir.isValid(); }
    // Copies a log of the fixture folder in; returns the copy's path.
    QString copyFixture(const QString& name);
    QString write(const QString& name, const QByteArray& content);
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A log of `lines` records: one visitor walking over many files for the long
// histories, with a few other visitors, over several days.
QByteArray generatedLog(int lines, int files);

// A log of three numeric visitors, 10.0.0.1 to 10.0.0.3.
extern const char kNumericLog[];

// A resolver that finds no name, after a moment for each address, so that a
// run of look-ups is still going when the next command comes.
class SlowNoNames : public quarvex::NameResolver {
public:
    std::string nameOf(const std::string& address) override;
};

// The program's profile, read afresh; and the window placement stored in it.
QSettings* profile();
QRect storedPlacement();
void storePlacement(const QRect& outer);

// The titles of a menu bar whose mnemonic (the letter after '&') another title has too.
QStringList sharedMnemonics(const QWidget* menuBar);

// Gives a top-level window the outer rectangle `outer`, frame included.
void placeWindow(QWidget* window, const QRect& outer);

// The program with its main window up.
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // initInstance with the arguments after the program name.
    bool start(const QStringList& arguments = {});
    // Closes the window and ends the instance, as the end of the program does.
    void stop();

    CQuarvexApp& app() { return *m_app; }
    CMainFrame* frame() const;
    CQuarvexView* view() const;
    EngineState& engine() { return m_app->engine(); }

    // The user's actions.
    void selectReport(int reportNumber);
    void selectSubKind(int row);
    void clickLine(int row);
    void doubleClickLine(int row);
    // Opens the report list's pop-up menu at a line; the menu's actions, or an
    // empty list when no menu opened. When `pick` names a command, it is chosen.
    QStringList popupAtLine(int row, int pick = 0);
    QStringList popupAt(QWidget* widget, const QPoint& point, int pick = 0);
    // Runs the update rules as a menu opening does, then the command when it is enabled.
    bool command(int id);
    bool enabled(int id);
    bool checked(int id);

    // What the lists show.
    Lines reportLines() const;
    QStringList reportKinds() const;
    QStringList subKinds() const;
    QString reportCaption() const;
    int selectedLine() const;
    int topLine() const;
    // The first line that begins (after its blanks) with `name`, -1 when none.
    int lineOf(const std::string& name) const;
    // The first line with `tag`, -1 when none.
    int lineTagged(int32_t tag) const;
    int subKindRow(const QString& name) const;

private:
    std::unique_ptr<CQuarvexApp> m_app;
    bool m_stopped = false;
};

// The reports library on an engine state of its own, writing into a TextSink.
class Reference {
public:
    Reference();
    ~Reference();
    bool load(const QString& path);
    EngineState& state() { return *m_state; }
    Lines lines() const;
    std::vector<std::string> kinds() const { return m_sink.kinds; }
    Lines report(int reportNumber, const char* fileType = "*", const char* domain = "*");
    Lines history(int selector, const std::string& name, int32_t fallback, bool reset);
    Lines tracking(int selector, const std::string& name, int32_t fallback);
    void recount();
    std::string message() const { return m_state->message; }

private:
    std::unique_ptr<EngineState> m_state;
    TextSink m_sink;
};

// Lines of the general statistics that depend on the loading time.
bool isTimingLine(const std::string& text);
Lines withoutTiming(const Lines& lines);

// Calls `close` on the next modal dialog or pop-up menu once it shows, after
// `inspect` has looked at it. Runs until destroyed.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> inspect);
    ~ModalWatcher();
    int seen() const { return *m_seen; }

private:
    std::shared_ptr<int> m_seen;
    std::shared_ptr<bool> m_active;
};

}  // namespace quarvex::app::test
