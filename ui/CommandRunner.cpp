#include "ui/CommandRunner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/Internet.h"
#include "base/Messages.h"

namespace {

struct Command {
    unsigned serial;
    const char* pageFile;
    CommandWork work;
};

// How long the window waits for the thread when it ends: enough to finish
// writing a page file, short enough that the program still ends at once.
const std::chrono::milliseconds kStopGrace(400);

}  // namespace

// A message of the command thread, shown by the window's thread. It lives
// on the command thread's stack while that thread waits for the answer.
struct CCommandRunner::MessageRequest {
    CString text;
    bool answered = false;
};

// Shared by the window's thread and the command thread, which may outlive
// the runner for a moment when its download cannot be broken off.
struct CCommandRunner::State {
    std::mutex mutex;
    std::condition_variable wake;
    HWND window = nullptr;
    // Set once, by the window's thread; from then on the command thread
    // posts nothing and shows nothing.
    bool stopping = false;
    bool running = false;
    bool ended = false;
    std::unique_ptr<Command> waiting;
    std::optional<int> newsCount;
    std::deque<CommandResult> finished;
    DownloadCancel cancel;
};

namespace {

using State = CCommandRunner::State;
using MessageRequest = CCommandRunner::MessageRequest;

// Has the window's thread show text and waits until it is dismissed, or
// until the window ends.
void RequestMessage(State& state, const CString& text) {
    MessageRequest request{text};
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.stopping) return;
    if (!::PostMessageA(state.window, kCommandMessageBoxMessage, 0, reinterpret_cast<LPARAM>(&request))) return;
    state.wake.wait(lock, [&] { return request.answered || state.stopping; });
}

void CommandThread(std::shared_ptr<State> state, CString outputDir) {
    const ScopedDownloadCancel cancel(state->cancel);
    const ScopedThreadMessageSink messages([&state](const CString& text) { RequestMessage(*state, text); });
    CNewsGrabber grabber;  // this thread's alone
    grabber.SetOutputDir(outputDir);
    for (;;) {
        std::unique_ptr<Command> command;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || state->waiting; });
            if (state->stopping) break;
            command = std::move(state->waiting);
            state->running = true;
            if (state->newsCount) grabber.SetNewsCount(*state->newsCount);
        }
        CommandResult result;
        result.serial = command->serial;
        result.pageFile = command->pageFile;
        RunReportingOutOfMemory([&] { command->work(grabber, result); });
        std::lock_guard<std::mutex> lock(state->mutex);
        state->running = false;
        if (state->stopping) break;
        state->finished.push_back(std::move(result));
        // A lost post is made good by the next one: each takes every result.
        ::PostMessageA(state->window, kCommandEndedMessage, 0, 0);
    }
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->ended = true;
    }
    state->wake.notify_all();
}

}  // namespace

bool CCommandRunner::Start(HWND window, const CString& outputDir) {
    auto state = std::make_shared<State>();
    state->window = window;
    try {
        std::thread(&CommandThread, state, outputDir).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_state = std::move(state);
    return true;
}

unsigned CCommandRunner::Submit(CommandWork work, const char* pageFile) {
    const unsigned serial = ++m_lastSerial;
    if (!m_state) return serial;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->waiting.reset(new Command{serial, pageFile, std::move(work)});
    }
    m_state->wake.notify_all();
    return serial;
}

bool CCommandRunner::Busy() const {
    if (!m_state) return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running || m_state->waiting || !m_state->finished.empty();
}

std::deque<CommandResult> CCommandRunner::TakeFinished() {
    std::deque<CommandResult> taken;
    if (!m_state) return taken;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    taken.swap(m_state->finished);
    return taken;
}

void CCommandRunner::ShowRequestedMessage(MessageRequest* request) {
    if (!m_state) return;
    CString text;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // After Stop the request may be gone with the thread's stack.
        if (m_state->stopping) return;
        text = request->text;
    }
    // On this thread the message box is owned by the main window.
    ShowMessage(text);
    // Stop may have run while the box was open (the window ending).
    if (!m_state) return;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->stopping) return;
        request->answered = true;
    }
    m_state->wake.notify_all();
}

void CCommandRunner::SetNewsCount(int count) {
    if (!m_state) return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->newsCount = count;
}

void CCommandRunner::Stop() {
    if (!m_state) return;
    const std::shared_ptr<State> state = std::move(m_state);
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->stopping = true;
        state->waiting.reset();
    }
    state->wake.notify_all();
    state->cancel.Cancel();
    std::unique_lock<std::mutex> lock(state->mutex);
    state->wake.wait_for(lock, kStopGrace, [&] { return state->ended; });
}
