#include "ui/PaneRequest.h"

bool PostPaneRequest(HWND window, int paneId, const CString& address) {
    PaneRequest* request = new PaneRequest{paneId, address};
    if (::PostMessageA(window, kNavigatePaneMessage, 0, reinterpret_cast<LPARAM>(request))) return true;
    delete request;
    return false;
}

void DiscardPaneRequests(HWND window) {
    MSG message;
    while (::PeekMessageA(&message, window, kNavigatePaneMessage, kNavigatePaneMessage, PM_REMOVE))
        delete reinterpret_cast<PaneRequest*>(message.lParam);
}
