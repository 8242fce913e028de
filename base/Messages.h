// The one way the program tells the user about a failure: a message box in
// the window program, a line on standard error in the command-line tool.
#pragma once

#include <functional>

#include "base/String.h"

using MessageSink = std::function<void(const CString& text)>;

// Installs the sink for the whole process; returns the previous one.
MessageSink SetMessageSink(MessageSink sink);

// Sends the calling thread's messages to sink instead, while it lives: a
// worker thread has another thread show them. Scopes nest.
class ScopedThreadMessageSink {
public:
    explicit ScopedThreadMessageSink(MessageSink sink);
    ~ScopedThreadMessageSink();
    ScopedThreadMessageSink(const ScopedThreadMessageSink&) = delete;
    ScopedThreadMessageSink& operator=(const ScopedThreadMessageSink&) = delete;

private:
    MessageSink m_sink;
    const MessageSink* m_previous;
};

// Shows text with an OK button (or its equivalent) and returns when the user
// has seen it.
void ShowMessage(const CString& text);

// Runs work, a command's downloads and page building. When the memory left
// cannot hold what it builds (a large page in a 32-bit process), the user is
// told instead of the program ending, and false returned: page files are
// written whole or not at all, so the earlier ones stay.
bool RunReportingOutOfMemory(const std::function<void()>& work);
