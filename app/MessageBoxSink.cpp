#include "app/MessageBoxSink.h"

#include "base/Messages.h"
#include "base/Profile.h"
#include "wnd/WaitCursor.h"
#include "wnd/WinApp.h"

void InstallMessageBoxSink(CWinApp* app) {
    const DWORD uiThread = ::GetCurrentThreadId();
    // The box's caption is the application name, as the framework's
    // message boxes had it.
    const CString caption = profile::ApplicationName();
    SetMessageSink([app, uiThread, caption](const CString& text) {
        const bool onUiThread = ::GetCurrentThreadId() == uiThread;
        // The main window pointer belongs to the user-interface thread.
        HWND owner = onUiThread && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
        if (owner && !::IsWindow(owner)) owner = nullptr;
        // A box without owner (the start-up worker's) stays above the main
        // window until it is answered.
        const UINT style = MB_OK | MB_ICONEXCLAMATION | (owner ? 0u : static_cast<UINT>(MB_SETFOREGROUND | MB_TOPMOST));
        ::MessageBoxA(owner, text.c_str(), caption.c_str(), style);
        // The command that reported this is still running.
        if (onUiThread) CWaitCursor::Restore();
    });
}
