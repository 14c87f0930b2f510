// Loads a log on a thread of its own, so that the window keeps painting and
// answering meanwhile, and lets the user cancel the load. The engine state is
// the worker's alone until the load ends: the window's thread touches it again
// only after run() has returned.
#pragma once

#include <atomic>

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
    Outcome run(EngineState& state, const LoadOptions& options, ReportSink& shown);
    // Asks a running load to stop at its next progress report; any thread.
    void cancel() { m_cancel = true; }
    bool running() const { return m_running; }

private:
    std::atomic<bool> m_cancel = false;
    bool m_running = false;
};

}  // namespace quarvex::app
