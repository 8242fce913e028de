// Navigation requests of the start-up worker. The worker never touches the
// main window's panes: it posts each request to the window, whose thread
// navigates the pane. A request that cannot be posted (the window is gone)
// is freed by the poster; one that was posted is owned by the receiver.
#pragma once

#include "base/String.h"
#include "wnd/Win32.h"

// lParam: a PaneRequest* that the receiver owns.
const UINT kNavigatePaneMessage = WM_APP + 1;

struct PaneRequest {
    int paneId;       // the pane's control id
    CString address;  // what to navigate it to
};

// Posts a request for pane paneId of window; false when it could not be
// posted (the request is then already freed).
bool PostPaneRequest(HWND window, int paneId, const CString& address);

// Frees the requests still queued for window; called while it is destroyed,
// after which the system drops its queued messages unseen.
void DiscardPaneRequests(HWND window);
