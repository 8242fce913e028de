// The start-up worker: fills the two panes for the first time (the start
// page, then the headline page, then the hot-keyword ticker) on a thread of
// its own, so that the main window answers from the moment it is shown.
#pragma once

#include "base/String.h"
#include "wnd/Win32.h"

// Starts the worker. It is given copies of everything it needs: the main
// window's handle, to which it posts its navigation requests, and the
// output directory. Nobody waits for it; it ends on its own or with the
// process.
void StartStartupWorker(HWND mainWindow, const CString& outputDir);

// The thread function; argument is the StartStartupWorker's copy, which the
// worker frees. Returns 0.
unsigned __stdcall StartupWorkerProc(void* argument);
