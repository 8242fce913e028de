// The windows the skin has subclassed, with what each one is and the small
// state its painting needs (the part under the mouse, the part held down).
#pragma once

#include <windows.h>

#include <optional>
#include <unordered_map>
#include <vector>

#include "skin/Lock.h"

namespace skin {

enum class Kind { Dialog, TopLevel, PushButton, CheckBox, Edit, ListBox, UpDown, ScrollOnly };

struct SkinnedWindow {
    WNDPROC original = nullptr;  // the window's procedure, called as Unicode
    WNDPROC given = nullptr;     // the same in the window's own character set
    bool wasUnicode = false;
    Kind kind = Kind::Dialog;
    bool frame = false;    // caption and frame drawn by the skin
    int hover = 0;         // part under the mouse, 0 for none
    int pressed = 0;       // part held down with the mouse, 0 for none
    bool tracking = false;  // a leave notice has been asked for
    bool active = false;    // the frame is drawn active
    bool scroll = false;    // the vertical scroll bar is drawn by the skin
    LONG_PTR scrollKey = 0;  // the scroll bar state last drawn
};

class SkinnedWindows {
public:
    void Attach(HWND hwnd, Kind kind, bool frame, bool scroll, WNDPROC proc);
    bool Has(HWND hwnd);
    std::optional<SkinnedWindow> Find(HWND hwnd);
    bool Has(HWND hwnd, Kind kind);
    template <typename Change>
    void Update(HWND hwnd, Change change) {
        Lock lock(m_lock);
        const auto found = m_windows.find(hwnd);
        if (found != m_windows.end()) change(found->second);
    }
    void Forget(HWND hwnd);
    // Gives every window whose outermost procedure is still the skin's its
    // own procedure back; a window subclassed again after the skin keeps the
    // skin's procedure, which from now on only passes messages on. Returns the
    // windows given back.
    std::vector<HWND> DetachAll(WNDPROC proc);

private:
    CriticalSection m_lock;
    std::unordered_map<HWND, SkinnedWindow> m_windows;
};

}  // namespace skin
