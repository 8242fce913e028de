#include "skin/SkinnedWindows.h"

namespace skin {

namespace {

LONG_PTR WindowProcOf(HWND hwnd, bool unicode) {
    return unicode ? ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC) : ::GetWindowLongPtrA(hwnd, GWLP_WNDPROC);
}

void SetWindowProc(HWND hwnd, bool unicode, LONG_PTR proc) {
    if (unicode)
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, proc);
    else
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, proc);
}

}  // namespace

void SkinnedWindows::Attach(HWND hwnd, Kind kind, bool frame, bool scroll, WNDPROC procA, WNDPROC procW) {
    SkinnedWindow window;
    window.unicode = ::IsWindowUnicode(hwnd) != FALSE;
    window.original = reinterpret_cast<WNDPROC>(WindowProcOf(hwnd, window.unicode));
    window.kind = kind;
    window.frame = frame;
    window.scroll = scroll;
    if (!window.original) return;
    {
        Lock lock(m_lock);
        if (!m_windows.emplace(hwnd, window).second) return;
    }
    SetWindowProc(hwnd, window.unicode, reinterpret_cast<LONG_PTR>(window.unicode ? procW : procA));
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

std::vector<HWND> SkinnedWindows::DetachAll(WNDPROC procA, WNDPROC procW) {
    Lock lock(m_lock);
    std::vector<HWND> detached;
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        const HWND hwnd = it->first;
        const SkinnedWindow& window = it->second;
        const LONG_PTR ours = reinterpret_cast<LONG_PTR>(window.unicode ? procW : procA);
        if (::IsWindow(hwnd) && WindowProcOf(hwnd, window.unicode) == ours) {
            SetWindowProc(hwnd, window.unicode, reinterpret_cast<LONG_PTR>(window.original));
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
