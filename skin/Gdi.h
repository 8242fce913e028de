// Scoped owners of the GDI and window handles the skin uses while it paints.
#pragma once

#include <windows.h>

#include "skin/Owned.h"

namespace skin {

template <typename Object>
struct GdiObjectTraits {
    using Handle = Object;
    static Object Empty() { return nullptr; }
    static bool IsValid(Object object) { return object != nullptr; }
    static void Release(Object object) { ::DeleteObject(object); }
};
template <typename Object>
using GdiObject = Owned<GdiObjectTraits<Object>>;

using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;

// Selects an object into a device context for the life of the scope.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(object ? ::SelectObject(dc, object) : nullptr) {}
    ~Selection() {
        if (m_old) ::SelectObject(m_dc, m_old);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// The DC of a whole window, frame included.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : m_hwnd(hwnd), m_dc(::GetWindowDC(hwnd)) {}
    ~WindowDc() {
        if (m_dc) ::ReleaseDC(m_hwnd, m_dc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// BeginPaint/EndPaint, or the DC a WM_PAINT or WM_PRINTCLIENT came with.
class PaintDc {
public:
    PaintDc(HWND hwnd, HDC given) : m_hwnd(hwnd), m_dc(given) {
        if (!m_dc) m_dc = ::BeginPaint(hwnd, &m_paint), m_began = true;
    }
    ~PaintDc() {
        if (m_began) ::EndPaint(m_hwnd, &m_paint);
    }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
    PAINTSTRUCT m_paint = {};
    bool m_began = false;
};

inline RECT ClientRect(HWND hwnd) {
    RECT rect = {};
    ::GetClientRect(hwnd, &rect);
    return rect;
}

// Draws off screen and copies the result to the target when it ends, so a
// control never shows a half-drawn state.
class Canvas {
public:
    Canvas(HDC target, const RECT& area)
        : m_target(target), m_area(area), m_dc(::CreateCompatibleDC(target)),
          m_bitmap(::CreateCompatibleBitmap(target, Width(), Height())), m_select(m_dc, m_bitmap.get()) {
        ::SetWindowOrgEx(m_dc, area.left, area.top, nullptr);
    }
    ~Canvas() {
        ::BitBlt(m_target, m_area.left, m_area.top, Width(), Height(), m_dc, m_area.left, m_area.top, SRCCOPY);
        ::SetWindowOrgEx(m_dc, 0, 0, nullptr);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC get() const { return m_dc; }

private:
    int Width() const { return m_area.right - m_area.left > 0 ? m_area.right - m_area.left : 1; }
    int Height() const { return m_area.bottom - m_area.top > 0 ? m_area.bottom - m_area.top : 1; }

    struct MemoryDc {
        HDC dc;
        MemoryDc(HDC d) : dc(d) {}
        ~MemoryDc() {
            if (dc) ::DeleteDC(dc);
        }
        operator HDC() const { return dc; }
    };
    HDC m_target;
    RECT m_area;
    MemoryDc m_dc;
    Bitmap m_bitmap;
    Selection m_select;
};

}  // namespace skin
