// The program's messages as message boxes with an OK button.
#pragma once

class CWinApp;

// From now on every message of the program is shown in a message box: on
// the user-interface thread (the caller's thread now) owned by the
// application's main window, so that the window waits for it; on any other
// thread without an owner, so that it never waits for the user-interface
// thread.
void InstallMessageBoxSink(CWinApp* app);
