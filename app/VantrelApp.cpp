#include "app/VantrelApp.h"

#include <ole2.h>

#include "app/MessageBoxSink.h"
#include "base/Profile.h"
#include "skin/SkinPPWTL.h"
#include "ui/NewsHtmlView.h"
#include "ui/VantrelDlg.h"

// The one application object.
CVantrelApp theApp;

BOOL CVantrelApp::InitInstance() {
    // The whole Windows 95 class set; the settings dialog's up-down control
    // needs it.
    INITCOMMONCONTROLSEX classes;
    classes.dwSize = sizeof classes;  // 8 on both targets
    classes.dwICC = 0xFF;
    ::InitCommonControlsEx(&classes);

    CWinApp::InitInstance();

    // The panes host the platform WebBrowser control on this thread.
    const bool oleReady = SUCCEEDED(::OleInitialize(nullptr));

    // The main window's template names the panes' window class.
    CNewsHtmlView::RegisterWindowClass(m_hInstance);

    ::SkinLoad("Noire.ssk", 0);

    // Before the main window exists: its grabber reads the stored news count
    // from the profile under this key.
    profile::SetRegistryKey(profile::kProgramKey);

    InstallMessageBoxSink(this);

    CVantrelDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();  // OK, Cancel and failure all end the program alike
    m_pMainWnd = nullptr;
    if (oleReady) ::OleUninitialize();
    return FALSE;
}

int CVantrelApp::ExitInstance() {
    ::SkinExit();
    return CWinApp::ExitInstance();
}
