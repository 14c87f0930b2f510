/*
 * Lets GUI tests compare what the real window shows with what the reports library writes by
 * itself. Program starts the application and works it with synthetic mouse and key events;
 * Reference runs the same reports on a separate engine state into a sink. Both give their output
 * as Lines, so a test can compare them directly, after withoutTiming where loading times appear.
 * LogFolder and generatedLog supply the input, and ModalWatcher deals with dialogs and menus that
 * would otherwise block the test.
 */
#include "gui_harness.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMultiHash>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "app/captioned_list.h"
#include "app/kinds_list_model.h"
#include "app/main_frame.h"
#include "app/quarvex_view.h"
#include "app/report_list_model.h"
#include "engine/load/engine.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/tracking_report.h"

namespace quarvex::app::test {

QString describe(const Lines& lines) {
    QStringList out;
    // The text goes in last because arg() also replaces markers inside text inserted earlier, and
    // log lines may hold sequences such as "%20".
    for (const Line& line : lines) out << QStringLiteral("%1\t%2").arg(line.tag).arg(QString::fromStdString(line.text));
    return out.join(QLatin1Char('\n'));
}

LogFolder::LogFolder() = default;

QString LogFolder::copyFixture(const QString& name) {
    const QString target = m_dir.filePath(name);
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(QUARVEX_FIXTURE_DIR "/") + name, target)) return {};
    // The copy takes over the permissions of its source; a read-only fixture would otherwise give
    // a log the test cannot change.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QString LogFolder::write(const QString& name, const QByteArray& content) {
    const QString target = m_dir.filePath(name);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(content);
    // The file is closed and flushed when `file` goes out of scope, so the content is written out
    // by the time the caller has the path.
    return target;
}

// The output depends on the arguments alone, so expected counts can be worked out. `files` must
// not be 0 when there are lines, because it is a divisor; with no lines the loop does not run and
// the log is empty.
QByteArray generatedLog(int lines, int files) {
    QByteArray log;
    const char* others[] = {"gw.example.com", "pc7.example.fr", "192.0.2.44"};
    for (int i = 0; i < lines; ++i) {
        // Spreads the records evenly over days 1 to 5: of 1000 lines, 0 to 199 fall on day 1 and
        // 800 to 999 on day 5.
        const int day = 1 + i * 5 / lines;
        // Record 100 is at 6100 seconds, 01:41:40. The limit of 86000 stays below the 86400
        // seconds of a day; record 1410 starts again at 10 seconds, whatever its day.
        const int seconds = (i * 61) % 86000;
        const bool regular = i % 4 != 3;
        // Three records of four come from the one long visitor. Records 3, 7 and 11 take the other
        // hosts in turn, since 3 and 4 have no common factor.
        const char* host = regular ? "crawler.bot.example.net" : others[i % 3];
        // Each arg() fills the lowest marker left, so the calls must stay in the order of %1 to
        // %7.
        log += QStringLiteral("%1 - - [%2/Mar/2026:%3:%4:%5 +0100] \"GET /pages/page%6.html HTTP/1.1\" 200 %7 "
                              "\"http://www.generated.example/index.html\" \"Agent/1.0\"\n")
                   .arg(QLatin1String(host))
                   .arg(day, 2, 10, QLatin1Char('0'))
                   .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                   .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % files)
                   .arg(1000 + i % 977)
                   .toLatin1();
    }
    return log;
}

QStringList sharedMnemonics(const QWidget* menuBar) {
    QMultiHash<QChar, QString> titlesOf;
    for (const QAction* action : menuBar->actions()) {
        const QString title = action->text();
        const qsizetype mark = title.indexOf(QLatin1Char('&'));
        // "&File" and "F&ormat" are kept under 'f' and 'o'. Lower case makes "&File" and
        // "pro&files" clash, and the size test skips a '&' with no letter after it.
        if (mark >= 0 && mark + 1 < title.size()) titlesOf.insert(title.at(mark + 1).toLower(), title);
    }
    QStringList shared;
    for (const QChar& letter : titlesOf.uniqueKeys())
        if (titlesOf.count(letter) > 1) shared << titlesOf.values(letter);
    return shared;
}

// ---- Program ---------------------------------------------------------------

Program::Program() : m_app(std::make_unique<CQuarvexApp>()) {}

Program::~Program() { stop(); }

bool Program::start(const QStringList& arguments) {
    const bool started = m_app->initInstance(QStringList{QStringLiteral("quarvex")} + arguments);
    // Clicks sent before the window is exposed could miss their target, so a window that does not
    // appear in time counts as a failed start.
    if (frame() && !QTest::qWaitForWindowExposed(frame())) return false;
    return started;
}

void Program::stop() {
    // A test may stop the program itself to look at what it left behind; the destructor then calls
    // this again and must do nothing.
    if (m_stopped) return;
    m_stopped = true;
    if (frame()) frame()->close();
    // The window closes while the application object still exists, and the object goes last. From
    // then on frame() and view() return null, and app() and engine() must not be used.
    m_app->exitInstance();
    m_app.reset();
}

const char kNumericLog[] = "10.0.0.1 - - [10/Oct/2026:13:00:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n"
                           "10.0.0.2 - - [10/Oct/2026:13:01:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n"
                           "10.0.0.3 - - [10/Oct/2026:13:02:00 +0100] \"GET /a.html HTTP/1.0\" 200 1\n";

std::string SlowNoNames::nameOf(const std::string&) {
    QThread::msleep(200);
    return {};
}

QSettings* profile() {
    static QSettings* settings = nullptr;
    // Each call deletes the object the previous one returned, so a caller must not keep the
    // pointer across another call; storedPlacement and storePlacement make such calls too.
    delete settings;
    settings = new QSettings(QStringLiteral("Korvane"), QStringLiteral("Quarvex"));
    return settings;
}

QRect storedPlacement() {
    QSettings* settings = profile();
    // A value that is not stored reads as 0, so a profile without a placement gives an empty
    // rectangle at 0,0.
    return QRect(settings->value("Settings/X").toInt(), settings->value("Settings/Y").toInt(),
                 settings->value("Settings/CX").toInt(), settings->value("Settings/CY").toInt());
}

void storePlacement(const QRect& outer) {
    QSettings* settings = profile();
    settings->setValue("Settings/X", outer.x());
    settings->setValue("Settings/Y", outer.y());
    settings->setValue("Settings/CX", outer.width());
    settings->setValue("Settings/CY", outer.height());
    // Writes the values out at once, so that the next reader of the profile finds them.
    settings->sync();
}

void placeWindow(QWidget* window, const QRect& outer) {
    window->move(outer.topLeft());
    // move() places the frame but resize() sets the size inside it. For an outer size of 800 x 600
    // and a frame that adds 10 x 40, the window gets 790 x 560. Qt knows the frame only once the
    // window is shown; before that the difference is 0.
    window->resize(outer.size() - (window->frameGeometry().size() - window->size()));
}

CMainFrame* Program::frame() const { return m_app ? m_app->mainFrame() : nullptr; }
CQuarvexView* Program::view() const { return frame() ? frame()->view() : nullptr; }

namespace {

void clickRow(SelectList* list, int row, bool twice) {
    // Scrolling comes first because a row outside the viewport has no point that can be clicked.
    // The events go to the viewport, which is where an item view receives its mouse input.
    list->scrollTo(list->model()->index(row, 0));
    const QPoint at = list->rowRect(row).center();
    if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    else QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

void Program::selectReport(int reportNumber) { clickRow(view()->reportKindsList(), reportNumber, false); }
void Program::selectSubKind(int row) { clickRow(view()->subKindsList(), row, false); }
void Program::clickLine(int row) { clickRow(view()->reportList(), row, false); }
void Program::doubleClickLine(int row) { clickRow(view()->reportList(), row, true); }

QStringList Program::popupAtLine(int row, int pick) {
    SelectList* list = view()->reportList();
    list->scrollTo(list->model()->index(row, 0));
    return popupAt(list->viewport(), list->rowRect(row).center(), pick);
}

QStringList Program::popupAt(QWidget* widget, const QPoint& point, int pick) {
    QStringList shown;
    // The watcher has to exist before the request is sent: a menu that runs its own event loop
    // holds sendEvent until it closes, and the watcher's timer works inside that loop. It is
    // declared after `shown`, so it is gone before the list it fills.
    ModalWatcher watcher([&shown, pick](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        if (!menu) return;
        for (QAction* action : menu->actions()) shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toInt() == pick && pick != 0) chosen = action;
        // A disabled command is left alone; the menu stays open and the watcher closes it after
        // this function returns.
        if (chosen && chosen->isEnabled()) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    // A right click, and the context menu request the window system makes of it.
    QTest::mouseClick(widget, Qt::RightButton, {}, point);
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &request);
    return shown;
}

bool Program::command(int id) {
    // The enabled state is only as fresh as the last update, so it is refreshed before it is read.
    // trigger() runs the command before it returns, so a ModalWatcher for a dialog it opens has to
    // be there before this call.
    frame()->updateCommands();
    QAction* action = frame()->action(id);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

bool Program::enabled(int id) {
    frame()->updateCommands();
    return frame()->action(id) && frame()->action(id)->isEnabled();
}

bool Program::checked(int id) {
    frame()->updateCommands();
    return frame()->action(id) && frame()->action(id)->isChecked();
}

Lines Program::reportLines() const {
    const ReportListModel& model = view()->reportLines();
    Lines lines;
    // The text is copied because the model's views into its pool do not outlast later changes.
    // lineCount() takes in lines that are stored but not yet published.
    for (int i = 0; i < model.lineCount(); ++i) lines.push_back({std::string(model.text(i)), model.tag(i)});
    return lines;
}

QStringList Program::reportKinds() const {
    QStringList kinds;
    const KindsListModel& model = view()->reportKinds();
    for (int i = 0; i < model.count(); ++i) kinds << QString::fromStdString(model.entry(i));
    return kinds;
}

QStringList Program::subKinds() const {
    QStringList kinds;
    const KindsListModel& model = view()->subKinds();
    for (int i = 0; i < model.count(); ++i) kinds << QString::fromStdString(model.entry(i));
    return kinds;
}

QString Program::reportCaption() const { return view()->reportPane()->caption(); }
int Program::selectedLine() const { return view()->reportList()->selectedRow(); }
int Program::topLine() const { return view()->reportList()->topRow(); }

int Program::lineOf(const std::string& name) const {
    const Lines lines = reportLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t start = lines[i].text.find_first_not_of(' ');
        // This is a prefix test: "/a" also finds a line that begins with "/a.html". A line of
        // blanks only has no start and is skipped, as compare() would throw on that position.
        if (start != std::string::npos && lines[i].text.compare(start, name.size(), name) == 0) return static_cast<int>(i);
    }
    return -1;
}

int Program::lineTagged(int32_t tag) const {
    const Lines lines = reportLines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].tag == tag) return static_cast<int>(i);
    return -1;
}

int Program::subKindRow(const QString& name) const {
    const QStringList kinds = subKinds();
    for (int i = 0; i < kinds.size(); ++i)
        if (kinds[i].section(QLatin1Char('\t'), 0, 0) == name) return i;
    return -1;
}

// ---- Reference ---------------------------------------------------------------

Reference::Reference() : m_state(std::make_unique<EngineState>()) { m_state->sink = &m_sink; }

// Unloading in the body comes before the members are destroyed, while the sink the state points to
// still exists.
Reference::~Reference() { unload(*m_state); }

bool Reference::load(const QString& path) {
    LoadOptions options;
    options.logPath = QFile::encodeName(path).toStdString();
    if (quarvex::load(*m_state, options).failed()) return false;
    // Loading alone is followed by a count here, and only then is the stale mark taken off; a
    // failed load returns before either.
    quarvex::recount(*m_state);
    m_state->countsStale = 0;
    return true;
}

Lines Reference::lines() const {
    Lines lines;
    for (const auto& line : m_sink.lines) lines.push_back({line.text, line.tag});
    return lines;
}

Lines Reference::report(int reportNumber, const char* fileType, const char* domain) {
    // The sink gathers lines from run to run, so it is emptied first and lines() returns this
    // report alone. The engine state is kept between calls.
    m_sink.clearReport();
    runReportCommand(*m_state, reportNumber, fileType, domain);
    return lines();
}

Lines Reference::history(int selector, const std::string& name, int32_t fallback, bool reset) {
    m_sink.clearReport();
    showHistory(*m_state, selector, name.c_str(), fallback, reset);
    return lines();
}

Lines Reference::tracking(int selector, const std::string& name, int32_t fallback) {
    m_sink.clearReport();
    showTracking(*m_state, selector, name.c_str(), fallback);
    return lines();
}

void Reference::recount() { quarvex::recount(*m_state); }

bool isTimingLine(const std::string& text) {
    return text.find("Loading time:") != std::string::npos || text.find("bytes/sec") != std::string::npos;
}

Lines withoutTiming(const Lines& lines) {
    Lines kept;
    // Loading times differ from run to run, so a test drops these lines from both sides before it
    // compares them.
    for (const Line& line : lines)
        if (!isTimingLine(line.text)) kept.push_back(line);
    return kept;
}

// ---- ModalWatcher ----------------------------------------------------------------

ModalWatcher::ModalWatcher(std::function<void(QWidget*)> inspect)
    : m_seen(std::make_shared<int>(0)), m_active(std::make_shared<bool>(true)) {
    // The timer belongs to the application and shares its flags with the watcher, so a tick that
    // comes after the watcher is destroyed still finds valid data.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto seen = m_seen;
    auto active = m_active;
    // Each window is inspected once: one that closes a moment after it was
    // accepted must not be seen again and rejected.
    auto handled = std::make_shared<QPointer<QWidget>>();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, active, handled, inspect] {
        if (!*active) {
            timer->deleteLater();
            return;
        }
        // A pop-up is asked for first because it can be open above a modal dialog and has to close
        // before it.
        QWidget* widget = QApplication::activePopupWidget();
        if (!widget) widget = QApplication::activeModalWidget();
        if (!widget || !widget->isVisible() || widget == handled->data()) return;
        *handled = widget;
        ++*seen;
        inspect(widget);
        // A window that `inspect` has accepted or closed is already hidden and keeps its result.
        // One still open is dismissed here so that the blocked caller can go on. `inspect` must
        // not delete the window, as it is used again here.
        if (widget->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
            else widget->close();
        }
    });
    timer->start();
}

// The next tick sees the cleared flag and deletes the timer without calling `inspect`, so locals
// that it captured by reference may end with the watcher.
ModalWatcher::~ModalWatcher() { *m_active = false; }

}  // namespace quarvex::app::test
