#include "base/Messages.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <utility>

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageSink& Sink() {
    static MessageSink sink = [](const CString& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    };
    return sink;
}

// The innermost ScopedThreadMessageSink of this thread, if any.
thread_local const MessageSink* t_threadSink = nullptr;

}  // namespace

ScopedThreadMessageSink::ScopedThreadMessageSink(MessageSink sink)
    : m_sink(std::move(sink)), m_previous(t_threadSink) {
    t_threadSink = &m_sink;
}

ScopedThreadMessageSink::~ScopedThreadMessageSink() { t_threadSink = m_previous; }

MessageSink SetMessageSink(MessageSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    std::swap(Sink(), sink);
    return sink;
}

void ShowMessage(const CString& text) {
    if (t_threadSink) {
        if (*t_threadSink) (*t_threadSink)(text);
        return;
    }
    MessageSink sink;
    {
        std::lock_guard<std::mutex> lock(SinkMutex());
        sink = Sink();
    }
    // Called outside the lock: a message box waits for the user.
    if (sink) sink(text);
}

bool RunReportingOutOfMemory(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        ShowMessage("内存不足，无法完成操作");
        return false;
    }
}
