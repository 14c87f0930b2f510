#include "app/log_loader.h"

#include <QEventLoop>

#include <new>
#include <thread>

#include "engine/filter_list/filter_file.h"
#include "engine/load/engine.h"
#include "reports/engine_state.h"
#include "output/text_sink.h"

namespace quarvex::app {

namespace {

// Thrown out of the engine's progress report to end a cancelled load; the
// engine keeps what it allocated in the state, which unload releases.
struct LoadCancelled {};

// The filter list file first: a snapshot fits the loads that start from it.
// A failed save stays in the state, for the window to tell.
KeptSnapshot saveAndKeep(EngineState& state, const LoadOptions& options) {
    try {
        writeFilterFile(state, state.filterFile);
    } catch (const std::bad_alloc&) {
        return {KeptSnapshot::Outcome::Failed, "Not enough memory available to save the filter list file."};
    }
    return keepSnapshot(options);
}

}  // namespace

LogLoader::Outcome LogLoader::run(EngineState& state, const LoadOptions& options, ReportSink& shown, bool keep) {
    m_cancel = false;
    m_running = true;
    m_kept = {};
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
            if (keep && !result.failed()) m_kept = saveAndKeep(state, options);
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
