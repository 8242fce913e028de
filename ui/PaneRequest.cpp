#include "ui/PaneRequest.h"

bool PostPaneRequest(HWND window, int paneId, const CString& address) {
    PaneRequest* request = new PaneRequest{paneId, address};
    if (::PostMessageA(window, kNavigatePaneMessage, 0, reinterpret_cast<LPARAM>(request))) return true;
    delete request;
    return false;
}

std::unique_ptr<PaneRequest> TakePaneRequest(LPARAM lParam) {
    return std::unique_ptr<PaneRequest>(reinterpret_cast<PaneRequest*>(lParam));
}

void DiscardPaneRequests(HWND window) {
    MSG message;
    while (::PeekMessageA(&message, window, kNavigatePaneMessage, kNavigatePaneMessage, PM_REMOVE))
        TakePaneRequest(message.lParam);
}
