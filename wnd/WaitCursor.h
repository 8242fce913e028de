// The wait cursor while a command of the user-interface thread downloads.
#pragma once

#include "wnd/Win32.h"

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again when one is active on this thread: a
    // message box replaces it with its own while it is open.
    static void Restore();

private:
    HCURSOR m_previous;
};
