// The process entry: the application object's InitInstance runs the main
// window; the process ends after its ExitInstance.
#include "wnd/WinApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CWinApp* app = CWinApp::Instance();
    if (!app) return 1;
    app->m_hInstance = instance;
    // The program has no message loop of its own: InitInstance runs the
    // main window modally and returns FALSE.
    app->InitInstance();
    const int exitCode = app->ExitInstance();
    // Ending the process here, not by returning, keeps every static object
    // alive for a worker thread that may still be downloading; ExitProcess
    // stops such threads before anything is torn down.
    ::ExitProcess(static_cast<UINT>(exitCode));
}
