#include "base/TaskRunner.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "base/Internet.h"

namespace {

struct Task {
    unsigned serial;
    CTaskRunner::Work work;
    CTaskRunner::Finish finish;
    TaskOptions options;
    // When it may run, once it was first in line with a delay.
    std::chrono::steady_clock::time_point readyAt{};
    bool scheduled = false;
};

struct Finished {
    CTaskRunner::Finish finish;
    TaskKind kind;
    bool abandoned;
};

// How long Stop waits for the thread: enough to finish writing a page file,
// short enough that the program still ends at once.
const std::chrono::milliseconds kStopGrace(400);

int Rank(TaskKind kind) { return static_cast<int>(kind); }

}  // namespace

// Shared by the owner's thread and the runner's thread, which may outlive
// the runner for a moment when its download cannot be broken off.
struct CTaskRunner::State {
    std::mutex mutex;
    std::condition_variable wake;
    CTaskRunner::Notify notify;
    bool stopping = false;
    bool ended = false;
    std::deque<Task> waiting;
    // The running task, if any.
    bool running = false;
    TaskOptions runningOptions;
    std::shared_ptr<DownloadCancel> runningCancel;
    bool runningAbandoned = false;
    std::deque<Finished> finished;

    // The waiting task to run next: the first of the highest rank.
    std::deque<Task>::iterator Next() {
        auto best = waiting.end();
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
            if (best == waiting.end() || Rank(it->options.kind) < Rank(best->options.kind)) best = it;
        return best;
    }
};

namespace {

using State = CTaskRunner::State;

// Takes the next task once it may run; false when the runner stops.
bool TakeNext(State& state, std::unique_lock<std::mutex>& lock, Task* task) {
    for (;;) {
        if (state.stopping) return false;
        auto next = state.Next();
        if (next == state.waiting.end()) {
            state.wake.wait(lock);
            continue;
        }
        if (next->options.delay.count() > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (!next->scheduled) {
                next->scheduled = true;
                next->readyAt = now + next->options.delay;
            }
            if (now < next->readyAt) {
                // A newer task may come first or replace this one meanwhile.
                state.wake.wait_until(lock, next->readyAt);
                continue;
            }
        }
        *task = std::move(*next);
        state.waiting.erase(next);
        return true;
    }
}

void RunnerThread(std::shared_ptr<State> state) {
    std::unique_lock<std::mutex> lock(state->mutex);
    Task task;
    while (TakeNext(*state, lock, &task)) {
        auto cancel = std::make_shared<DownloadCancel>();
        state->running = true;
        state->runningOptions = task.options;
        state->runningCancel = cancel;
        state->runningAbandoned = false;
        lock.unlock();
        {
            const ScopedDownloadCancel bound(*cancel);
            task.work();
        }
        lock.lock();
        state->running = false;
        state->runningCancel.reset();
        if (state->stopping) break;
        state->finished.push_back({std::move(task.finish), task.options.kind, state->runningAbandoned});
        task = Task();
        // A lost wake-up is made good by the next one: each finishes all.
        if (state->notify) state->notify();
    }
    state->ended = true;
    lock.unlock();
    state->wake.notify_all();
}

}  // namespace

bool CTaskRunner::Start(Notify notify) {
    auto state = std::make_shared<State>();
    state->notify = std::move(notify);
    try {
        std::thread(&RunnerThread, state).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_state = std::move(state);
    return true;
}

unsigned CTaskRunner::Submit(Work work, Finish finish, TaskOptions options) {
    const unsigned serial = ++m_lastSerial;
    if (!m_state) {
        // Without a thread the caller does the work itself, as it waits.
        work();
        if (finish) finish(false);
        return serial;
    }
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->stopping) return serial;
        if (options.kind == TaskKind::Click) {
            auto& waiting = m_state->waiting;
            waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                         [](const Task& task) { return task.options.replaceable; }),
                          waiting.end());
            if (m_state->running && m_state->runningOptions.abandonable && m_state->runningCancel) {
                m_state->runningAbandoned = true;
                m_state->runningCancel->Cancel();
            }
        }
        m_state->waiting.push_back(Task{serial, std::move(work), std::move(finish), options});
    }
    m_state->wake.notify_all();
    return serial;
}

void CTaskRunner::RunFinished() {
    // Finishes may submit new tasks or stop the runner: each is taken alone.
    for (;;) {
        if (!m_state) return;
        Finished next;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->stopping || m_state->finished.empty()) return;
            next = std::move(m_state->finished.front());
            m_state->finished.pop_front();
        }
        if (next.finish) next.finish(next.abandoned);
    }
}

bool CTaskRunner::Busy() const {
    if (!m_state) return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    const auto counts = [](TaskKind kind) { return kind == TaskKind::Click; };
    if (m_state->running && counts(m_state->runningOptions.kind)) return true;
    for (const Task& task : m_state->waiting)
        if (counts(task.options.kind)) return true;
    for (const Finished& done : m_state->finished)
        if (counts(done.kind)) return true;
    return false;
}

void CTaskRunner::Stop() {
    if (!m_state) return;
    const std::shared_ptr<State> state = std::move(m_state);
    std::unique_lock<std::mutex> lock(state->mutex);
    state->stopping = true;
    state->waiting.clear();
    state->finished.clear();
    if (state->runningCancel) state->runningCancel->Cancel();
    state->wake.notify_all();
    state->wake.wait_for(lock, kStopGrace, [&] { return state->ended; });
}
