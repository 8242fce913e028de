// One message to a skinned window, as the painters see it, and the
// painters' message handlers. A handler returns true when it has answered
// the message itself (with result); otherwise the window's own procedure
// answers it.
#pragma once

#include <windows.h>

#include "skin/SkinnedWindows.h"
#include "skin/Theme.h"

namespace skin {

struct Call {
    HWND hwnd;
    SkinnedWindow window;
    const Theme& theme;
    SkinnedWindows& windows;

    LRESULT Original(UINT message, WPARAM wParam, LPARAM lParam) const {
        return ::CallWindowProcW(window.original, hwnd, message, wParam, lParam);
    }
    template <typename Change>
    void Update(Change change) const {
        windows.Update(hwnd, change);
    }
    // Notes the part under the mouse (0: none), asks for the leave notice
    // (of the frame when nonClient) and repaints when it changed.
    void Hover(int part, bool nonClient = false) const;
};

using Handler = bool (*)(const Call&, UINT, WPARAM, LPARAM, LRESULT&);

bool DialogMessage(const Call&, UINT, WPARAM, LPARAM, LRESULT&);
bool FrameMessage(const Call&, UINT, WPARAM, LPARAM, LRESULT&);
bool PushButtonMessage(const Call&, UINT, WPARAM, LPARAM, LRESULT&);
bool CheckBoxMessage(const Call&, UINT, WPARAM, LPARAM, LRESULT&);
bool EditMessage(const Call&, UINT, WPARAM, LPARAM, LRESULT&);
bool ListBoxMessage(const Call&, UINT, WPARAM, LPARAM, LRESULT&);
bool UpDownMessage(const Call&, UINT, WPARAM, LPARAM, LRESULT&);
// Paints the vertical scroll bar again when message may have drawn it.
void ScrollBarAfter(const Call&, UINT message);

}  // namespace skin
