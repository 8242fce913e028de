// The application object: prepares the common controls, the panes' window
// class and the skin, sets the profile's registry key, and runs the main
// window as a modal dialog. The process ends when that dialog ends.
#pragma once

#include "wnd/WinApp.h"

class CVantrelApp : public CWinApp {
public:
    CVantrelApp() = default;
    ~CVantrelApp() override = default;

    BOOL InitInstance() override;
    int ExitInstance() override;
};
