#include "app/log_loader.h"

#include <QEventLoop>

#include <thread>

#include "engine/load/engine.h"
#include "reports/engine_state.h"
#include "output/text_sink.h"

namespace quarvex::app {

namespace {

// Thrown out of the engine's progress report to end a cancelled load; the
// engine keeps what it allocated in the state, which unload releases.
struct LoadCancelled {};

}  // namespace

LogLoader::Outcome LogLoader::run(EngineState& state, const LoadOptions& options, ReportSink& shown) {
    m_cancel = false;
    m_running = true;
    // The load writes into a sink of its own; the window's lists are not the worker's to touch.
    TextSink written;
    QEventLoop loop;
    int posted = -1;
    written.onProgress = [&](int position) {
        if (m_cancel) throw LoadCancelled{};
        // Each new position once (about a hundred a load), shown by the window's thread.
        if (position == posted) return;
        posted = position;
        QMetaObject::invokeMethod(&loop, [&shown, position] { shown.setProgress(position); }, Qt::QueuedConnection);
    };
    ReportSink* const bound = state.sink;
    state.sink = &written;

    bool cancelled = false;
    LoadResult result;
    std::thread worker([&] {
        try {
            result = load(state, options);
        } catch (const LoadCancelled&) {
            cancelled = true;
        }
        // Queued: delivered by the loop below even when the load ends before it starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    state.sink = bound;
    m_running = false;
    if (cancelled) {
        unload(state);
        return Outcome::Cancelled;
    }
    for (const TextSink::Line& line : written.lines) shown.addTaggedLine(line.text.c_str(), line.tag);
    return result.failed() ? Outcome::Failed : Outcome::Loaded;
}

}  // namespace quarvex::app
