// The one background path: a thread that runs every piece of work that
// downloads or builds, one task at a time, while the window keeps painting.
//
// Order: clicks first, then the start-up tasks, then background work; first
// in, first out within each. A newer click replaces the tasks that are
// replaceable and still wait (an earlier click, the start-up headline), and
// abandons the downloads of a running task that is abandonable (the start-up
// headline, a background refresh), so that a stalled download never holds a
// click up. A click that runs is never abandoned: the newer one waits.
//
// A task's work runs on the runner's thread; its finish runs afterwards on
// the owner's thread, when the owner calls RunFinished (told by notify that
// there is something to finish). Work and finish share what they need
// through their captures.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

enum class TaskKind {
    Click,       // a user's command
    Startup,     // the first pages
    Background,  // refreshes behind everything else
};

struct TaskOptions {
    TaskKind kind = TaskKind::Click;
    // A newer click drops it while it waits.
    bool replaceable = true;
    // A newer click breaks its downloads off while it runs.
    bool abandonable = false;
    // How long it waits once it is first in line, as long as nothing
    // replaces it; a newer click does not wait for it.
    std::chrono::milliseconds delay{0};
};

class CTaskRunner {
public:
    using Work = std::function<void()>;
    // Told whether a newer click abandoned the task's downloads: what such a
    // task found is not news.
    using Finish = std::function<void(bool abandoned)>;
    // Called on the runner's thread after a task ended; it must only wake
    // the owner's thread (post a message), which then calls RunFinished.
    using Notify = std::function<void()>;

    CTaskRunner() = default;
    ~CTaskRunner() { Stop(); }
    CTaskRunner(const CTaskRunner&) = delete;
    CTaskRunner& operator=(const CTaskRunner&) = delete;

    // Starts the thread. False when no thread could be started: Submit then
    // runs each task at once on the caller's thread.
    bool Start(Notify notify);
    bool Started() const { return m_state != nullptr; }

    // Queues a task; returns its serial number (rising from 1).
    unsigned Submit(Work work, Finish finish, TaskOptions options);
    // Runs the finishes of the tasks that have ended, oldest first.
    void RunFinished();
    // Whether a click waits, runs, or has an unfinished result: what the
    // user waits for.
    bool Busy() const;
    // Drops every waiting task and abandons the running one's downloads;
    // from then on nothing is notified or finished. Waits a moment for the
    // thread to finish a file it writes, never longer.
    void Stop();

    struct State;

private:
    std::shared_ptr<State> m_state;
    unsigned m_lastSerial = 0;
};
