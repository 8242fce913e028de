/*
 * The last constructed application object is kept in a static, which ResourceModule reads for the
 * module handle.
 */
#include "wnd/WinApp.h"

CWinApp* CWinApp::s_instance = nullptr;

CWinApp::CWinApp() { s_instance = this; }

CWinApp::~CWinApp() {
    // The pointer is cleared only while it still names this object.
    if (s_instance == this) s_instance = nullptr;
}

HINSTANCE ResourceModule() {
    const CWinApp* app = CWinApp::Instance();
    return app && app->m_hInstance ? app->m_hInstance : ::GetModuleHandleA(nullptr);
}
