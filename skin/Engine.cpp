/*
 * Connects loading, hooking and subclassing. Load reads and parses the skin file, builds a Theme
 * that must be complete, publishes it through m_active and only then installs the creation hook.
 * Each hooked creation goes to WindowCreated, which picks a Kind and subclasses the window with
 * SkinProc. Every message to such a window reaches Dispatch, which tries the frame handler, then
 * the kind's handler, then the window's own procedure. Exit clears m_active first, so messages
 * arriving meanwhile go straight to the original procedures; it then removes the hooks and
 * detaches the windows before freeing the theme.
 */
#include "skin/Engine.h"

#include <commctrl.h>

#include "skin/Call.h"
#include "skin/SkinFile.h"
#include "skin/SkinFileReader.h"

namespace skin {

namespace {

// Shared by every subclassed window and holding no state of its own, so all per-window data is
// looked up by handle in Dispatch.
LRESULT CALLBACK SkinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Engine::Instance().Dispatch(hwnd, message, wParam, lParam);
}

// Only window creation matters here: wParam is the new window and lParam carries its CREATESTRUCT.
// The hook always chains on, whatever the code.
LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const CBT_CREATEWNDA* created = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        if (created && created->lpcs) Engine::Instance().WindowCreated(reinterpret_cast<HWND>(wParam), *created->lpcs);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool ClassIs(HWND hwnd, const char* name) {
    char buffer[64] = {};
    // The window's class name is read into a 64-byte buffer and compared without regard to case.
    return ::GetClassNameA(hwnd, buffer, sizeof buffer) > 0 && ::lstrcmpiA(buffer, name) == 0;
}

// What the skin makes of a control of a skinned dialog, if anything.
bool ControlKind(HWND hwnd, LONG style, Kind& kind) {
    if (ClassIs(hwnd, "Button")) {
        switch (style & BS_TYPEMASK) {
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON:
                kind = Kind::PushButton;
                return true;
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE:
                kind = Kind::CheckBox;
                return true;
            default:
                return false;  // radio buttons and group boxes take the dialog's colours
        }
    }
    if (ClassIs(hwnd, "Edit")) {
        kind = Kind::Edit;
        return true;
    }
    if (ClassIs(hwnd, "ListBox")) {
        // Owner-drawn and multi-column lists draw their own items.
        if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_MULTICOLUMN)) return false;
        kind = Kind::ListBox;
        return true;
    }
    if (ClassIs(hwnd, UPDOWN_CLASSA)) {
        kind = Kind::UpDown;
        return true;
    }
    return false;
}

}  // namespace

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

bool Engine::Load(const char* fileName) {
    Lock lock(m_loadLock);
    // A second Load while a skin is active succeeds without reading the file again.
    if (m_active.load()) return true;
    const auto text = ReadSkinFile(m_module, fileName);
    if (!text) return false;
    const auto palette = ParseSkin(*text);
    if (!palette) return false;
    auto theme = std::make_unique<Theme>(*palette);
    if (!theme->Complete()) return false;  // out of GDI objects: no half skin
    m_theme = std::move(theme);
    // The theme is published before the hook is installed, so the first hooked creation already
    // finds m_active set.
    m_active.store(m_theme.get());
    m_hooks.AddAllThreads(&CbtProc, m_module);
    return true;
}

bool Engine::Exit() {
    Lock lock(m_loadLock);
    // The exchange lets only one Exit succeed per Load; later calls return false. Clearing
    // m_active first makes Dispatch hand every message to the original procedure from here on.
    if (!m_active.exchange(nullptr)) return false;
    m_hooks.RemoveAll();
    // Each detached window is invalidated, frame included, so the system's own look replaces the
    // skin's.
    for (HWND hwnd : m_windows.DetachAll(&SkinProc))
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    // The theme is freed only after m_active is null and the windows are detached.
    m_theme.reset();
    return true;
}

void Engine::ThreadStarted() {
    // Threads that start while no skin is active get no hook.
    if (m_active.load()) m_hooks.Add(::GetCurrentThreadId(), &CbtProc, m_module);
}

void Engine::ThreadEnded() { m_hooks.Remove(::GetCurrentThreadId()); }

void Engine::WindowCreated(HWND hwnd, const CREATESTRUCTA& create) {
    if (!m_active.load()) return;
    const LONG style = create.style;
    const bool child = (style & WS_CHILD) != 0;
    // A dialog gets the skinned frame only when it is top-level and has both caption bits; child
    // dialogs are skinned for their colours and controls.
    if (ClassIs(hwnd, "#32770")) {
        const bool frame = !child && (style & WS_CAPTION) == WS_CAPTION;
        m_windows.Attach(hwnd, Kind::Dialog, frame, false, &SkinProc);
        return;
    }
    if (!child) {
        // Other top-level windows get the skin's caption and frame only.
        if ((style & WS_CAPTION) == WS_CAPTION) m_windows.Attach(hwnd, Kind::TopLevel, true, false, &SkinProc);
        return;
    }
    // Controls are skinned where their dialog is, which answers their colours.
    const bool scroll = (style & WS_VSCROLL) != 0;
    Kind kind;
    // A control is skinned only when its direct parent is a skinned dialog and ControlKind accepts
    // its class and style. A radio button, for example, falls through to the scroll-bar check
    // below.
    if (create.hwndParent && m_windows.Has(create.hwndParent, Kind::Dialog) && ControlKind(hwnd, style, kind)) {
        m_windows.Attach(hwnd, kind, false, scroll, &SkinProc);
        return;
    }
    // Any other window of a skinned window gets the skin's scroll bar only.
    const HWND root = create.hwndParent ? ::GetAncestor(create.hwndParent, GA_ROOT) : nullptr;
    // This needs WS_VSCROLL and a skinned window, of any kind, as the root of the parent.
    if (scroll && root && m_windows.Has(root))
        m_windows.Attach(hwnd, Kind::ScrollOnly, false, true, &SkinProc);
}

LRESULT Engine::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto window = m_windows.Find(hwnd);
    // Without a record there is no original procedure to call, so the default procedure answers.
    if (!window) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    const Theme* theme = m_active.load();
    // WM_NCDESTROY is the last message a window gets, so its record is forgotten here, and the
    // original procedure answers it without any handler.
    if (message == WM_NCDESTROY) m_windows.Forget(hwnd);
    if (message == WM_NCDESTROY || !theme) {
        return ::CallWindowProcW(window->original, hwnd, message, wParam, lParam);
    }
    const Call call{hwnd, *window, *theme, m_windows};

    // The table is indexed by the Kind's value, so its order must follow the Kind enumeration, and
    // each new Kind needs an entry here.
    static const Handler kHandlers[] = {
        &DialogMessage,     // Kind::Dialog
        nullptr,            // Kind::TopLevel: the frame only
        &PushButtonMessage, // Kind::PushButton
        &CheckBoxMessage,   // Kind::CheckBox
        &EditMessage,       // Kind::Edit
        &ListBoxMessage,    // Kind::ListBox
        &UpDownMessage,     // Kind::UpDown
        nullptr,            // Kind::ScrollOnly: the scroll bar only
    };
    LRESULT result = 0;
    // Framed windows try the frame handler first; only if it declines does the kind's handler run,
    // and failing both the original procedure answers.
    bool answered = window->frame && FrameMessage(call, message, wParam, lParam, result);
    const Handler handler = kHandlers[static_cast<int>(window->kind)];
    if (!answered && handler) answered = handler(call, message, wParam, lParam, result);
    if (!answered) result = call.Original(message, wParam, lParam);
    // The vertical scroll bar is repainted after whatever answered, once the message has been
    // handled. The IsWindow check skips windows the message destroyed.
    if (window->scroll && ::IsWindow(hwnd)) ScrollBarAfter(call, message);
    return result;
}

// window is the Call's own record, taken before Update. So the comparison below still sees the old
// part: moving from close (1) to nothing (0) clears tracking and repaints. Entering a part while
// no leave notice is pending asks for one.
void Call::Hover(int part, bool nonClient) const {
    const bool track = part != 0 && !window.tracking;
    if (part == window.hover && !track) return;
    Update([&](SkinnedWindow& w) {
        w.hover = part;
        if (track) w.tracking = true;
        if (part == 0) w.tracking = false;
    });
    if (track) {
        // With nonClient, TME_NONCLIENT makes the notice arrive as WM_NCMOUSELEAVE, which
        // FrameMessage handles.
        TRACKMOUSEEVENT request = {sizeof request, TME_LEAVE | (nonClient ? TME_NONCLIENT : 0u), hwnd, 0};
        ::TrackMouseEvent(&request);
    }
    if (part != window.hover) {
        // For the frame, WM_NCPAINT with wParam 1 repaints the whole non-client area at once;
        // client parts are only invalidated.
        if (nonClient)
            ::SendMessageA(hwnd, WM_NCPAINT, 1, 0);
        else
            ::InvalidateRect(hwnd, nullptr, FALSE);
    }
}

}  // namespace skin
