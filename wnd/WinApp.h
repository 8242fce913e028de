// The application object: one global instance of a class derived from
// CWinApp. WinMain runs its InitInstance, in which the program shows its
// main window modally, and then its ExitInstance.
#pragma once

#include "wnd/Wnd.h"

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // FALSE: no message loop of the application's own; ExitInstance follows.
    virtual BOOL InitInstance() { return TRUE; }
    // The process's exit code.
    virtual int ExitInstance() { return 0; }

    // The one application object, or null before it is constructed.
    static CWinApp* Instance() { return s_instance; }

    HINSTANCE m_hInstance = nullptr;
    // The window the application runs; set by InitInstance for the time the
    // window exists.
    CWnd* m_pMainWnd = nullptr;

private:
    static CWinApp* s_instance;
};

// The module whose resources the program loads: the executable.
HINSTANCE ResourceModule();
