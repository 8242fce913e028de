// The command thread: runs the downloads and page building of the commands
// that build a page, one command at a time, while the window keeps painting.
// The window's thread submits a command and finishes it: it applies the
// lines the command recorded and navigates the main pane.
//
// Clicks during a command: a command submitted while another runs waits;
// a newer one replaces a waiting one, so the last command clicked always
// runs, in click order after the running one. A command that ends after a
// newer one was clicked still writes its page and lines, but its page is
// not shown: only the last clicked command's page replaces the pane.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "base/String.h"
#include "news/Display.h"
#include "news/NewsGrabber.h"
#include "wnd/Win32.h"

// Posted to the window: a command has ended (TakeFinished).
const UINT kCommandEndedMessage = WM_APP + 2;
// Posted to the window: the command asks for a message box; lParam a
// CCommandRunner::MessageRequest* for ShowRequestedMessage.
const UINT kCommandMessageBoxMessage = WM_APP + 3;

// A text line written on the command thread, shown later by the window.
class CRecordedLine : public ITextLine {
public:
    void SetText(const CString& text) override {
        m_text = text;
        m_written = true;
    }
    bool Written() const { return m_written; }
    const CString& Text() const { return m_text; }

private:
    CString m_text;
    bool m_written = false;
};

// What a command leaves for the window besides its page file.
struct CommandResult {
    unsigned serial = 0;
    const char* pageFile = nullptr;  // shown in the main pane
    // Weather lines 1 to 4, then the area-code line.
    CRecordedLine lines[5];
};

// The work of one command, on the command thread.
using CommandWork = std::function<void(CNewsGrabber& grabber, CommandResult& result)>;

class CCommandRunner {
public:
    CCommandRunner() = default;
    ~CCommandRunner() { Stop(); }
    CCommandRunner(const CCommandRunner&) = delete;
    CCommandRunner& operator=(const CCommandRunner&) = delete;

    // What a kCommandMessageBoxMessage carries in its lParam.
    struct MessageRequest;

    // Starts the thread; its grabber writes into outputDir and reports to
    // window. False when no thread could be started.
    bool Start(HWND window, const CString& outputDir);
    bool Started() const { return m_state != nullptr; }
    // Queues a command whose page is pageFile; returns its serial number.
    unsigned Submit(CommandWork work, const char* pageFile);
    // Whether a command runs or waits.
    bool Busy() const;
    // Whether serial is the last command submitted.
    bool IsLatest(unsigned serial) const { return serial == m_lastSerial; }
    // The results of the commands that have ended, oldest first.
    std::deque<CommandResult> TakeFinished();
    // Shows the message a kCommandMessageBoxMessage asks for, on the
    // window's thread, and lets the command go on once it is dismissed.
    void ShowRequestedMessage(MessageRequest* request);
    // For the commands that start from now on.
    void SetNewsCount(int count);
    // Abandons the running download and drops the waiting command; from
    // then on the thread touches no window. Waits a moment for the thread to
    // finish a file it writes, never longer.
    void Stop();

    struct State;

private:
    std::shared_ptr<State> m_state;
    unsigned m_lastSerial = 0;
};
