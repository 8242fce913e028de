// Dialog backgrounds and the colours of the simple controls on them: the
// colour messages a dialog receives. A dialog procedure that chose its own
// colours keeps them.
#include "skin/Call.h"

namespace skin {

namespace {

bool IsSystemChoice(LRESULT brush) {
    const HBRUSH chosen = reinterpret_cast<HBRUSH>(brush);
    return !chosen || chosen == ::GetSysColorBrush(COLOR_BTNFACE) || chosen == ::GetSysColorBrush(COLOR_WINDOW);
}

}  // namespace

bool DialogMessage(const Call& call, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            break;
        default:
            return false;
    }
    const LRESULT own = call.Original(message, wParam, lParam);
    if (!IsSystemChoice(own)) {
        result = own;
        return true;
    }
    const HDC dc = reinterpret_cast<HDC>(wParam);
    const HWND control = reinterpret_cast<HWND>(lParam);
    const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const bool enabled = !control || control == call.hwnd || ::IsWindowEnabled(control);
    const Colour background = field ? Colour::Field : Colour::Window;
    ::SetTextColor(dc, call.theme[enabled ? (field ? Colour::FieldText : Colour::Text) : Colour::DisabledText]);
    ::SetBkColor(dc, call.theme[background]);
    result = reinterpret_cast<LRESULT>(call.theme.BrushOf(background));
    return true;
}

}  // namespace skin
