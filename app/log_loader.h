// Loads a log on a thread of its own, so that the window keeps painting and
// answering meanwhile, and lets the user cancel the load. The engine state is
// the worker's alone until the load ends: the window's thread touches it again
// only after run() has returned.
#pragma once

#include <atomic>

#include "engine/load/engine.h"

namespace quarvex {
struct EngineState;
struct LoadOptions;
class ReportSink;
}  // namespace quarvex

namespace quarvex::app {

class LogLoader {
public:
    enum class Outcome { Loaded, Failed, Cancelled };

    // Loads the log of `options` into `state` on a worker thread while the event loop runs,
    // showing the load's progress in `shown`, and returns when the load has
    // ended. The lines the load writes reach `shown` afterwards. A cancelled
    // load is unloaded again: no half log stays behind.
    // With `keep`, a good load is followed on the same thread by the save of
    // its filter list file (which the next load starts from) and a snapshot
    // of the log, so that the next load reads only what was added.
    Outcome run(EngineState& state, const LoadOptions& options, ReportSink& shown, bool keep = false);
    // What the last run with `keep` did with the snapshot.
    const KeptSnapshot& kept() const { return m_kept; }
    // Asks a running load to stop at its next progress report; any thread.
    void cancel() { m_cancel = true; }
    bool running() const { return m_running; }

private:
    std::atomic<bool> m_cancel = false;
    KeptSnapshot m_kept;
    bool m_running = false;
};

}  // namespace quarvex::app
