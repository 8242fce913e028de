#include "skin/SkinnedWindows.h"

namespace skin {

void SkinnedWindows::Attach(HWND hwnd, Kind kind, bool frame, bool scroll, WNDPROC proc) {
    SkinnedWindow window;
    // Through the Unicode entry: the system's controls answer Unicode and
    // ANSI callers each in their own form then (an ANSI entry would give
    // Unicode callers ANSI text lengths).
    window.original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    // What the window is given back: its procedure as it was, in its own character set.
    window.wasUnicode = ::IsWindowUnicode(hwnd) != FALSE;
    window.given = window.wasUnicode ? window.original
                                     : reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    window.kind = kind;
    window.frame = frame;
    window.scroll = scroll;
    if (!window.original) return;
    {
        Lock lock(m_lock);
        if (!m_windows.emplace(hwnd, window).second) return;
    }
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

std::optional<SkinnedWindow> SkinnedWindows::Find(HWND hwnd) {
    Lock lock(m_lock);
    const auto found = m_windows.find(hwnd);
    if (found == m_windows.end()) return std::nullopt;
    return found->second;
}

bool SkinnedWindows::Has(HWND hwnd, Kind kind) {
    Lock lock(m_lock);
    const auto found = m_windows.find(hwnd);
    return found != m_windows.end() && found->second.kind == kind;
}

bool SkinnedWindows::Has(HWND hwnd) {
    Lock lock(m_lock);
    return m_windows.count(hwnd) != 0;
}

void SkinnedWindows::Forget(HWND hwnd) {
    Lock lock(m_lock);
    m_windows.erase(hwnd);
}

std::vector<HWND> SkinnedWindows::DetachAll(WNDPROC proc) {
    Lock lock(m_lock);
    std::vector<HWND> detached;
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        const HWND hwnd = it->first;
        const SkinnedWindow& window = it->second;
        if (::IsWindow(hwnd) && ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(proc)) {
            if (window.wasUnicode)
                ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(window.given));
            else
                ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(window.given));
            detached.push_back(hwnd);
            it = m_windows.erase(it);
        } else if (!::IsWindow(hwnd)) {
            it = m_windows.erase(it);
        } else {
            ++it;
        }
    }
    return detached;
}

}  // namespace skin
