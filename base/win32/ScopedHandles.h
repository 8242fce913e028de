// Owners of Windows handles and COM pointers: each gives back what it holds
// when it goes out of scope, with the one function its kind of handle needs,
// so that no early return leaks a key, a menu, a GDI object or a reference.
// Header only; the caller links the library of the functions it uses.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include <utility>

namespace scoped {

// One handle of a kind described by Traits: its type, its empty value(s) and
// the function that gives it back. Movable, not copyable.
template <typename Traits>
class Handle {
public:
    using Type = typename Traits::Type;

    Handle() = default;
    explicit Handle(Type handle) : m_handle(handle) {}
    ~Handle() { Reset(); }
    Handle(Handle&& other) noexcept : m_handle(other.Detach()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    Type Get() const { return m_handle; }
    bool IsValid() const { return Traits::IsValid(m_handle); }
    explicit operator bool() const { return IsValid(); }

    // Gives back the handle held and takes the new one.
    void Reset(Type handle = Traits::Empty()) {
        if (Traits::IsValid(m_handle)) Traits::Close(m_handle);
        m_handle = handle;
    }
    // The handle, no longer owned here.
    Type Detach() { return std::exchange(m_handle, Traits::Empty()); }
    // For a function that hands out a handle through a pointer: the old one
    // is given back first.
    Type* Receive() {
        Reset();
        return &m_handle;
    }

private:
    Type m_handle = Traits::Empty();
};

namespace traits {

template <typename T>
struct Gdi {
    using Type = T;
    static constexpr T Empty() { return nullptr; }
    static bool IsValid(T handle) { return handle != nullptr; }
    static void Close(T handle) { ::DeleteObject(handle); }
};

// Kernel objects: files report failure with INVALID_HANDLE_VALUE, most
// others with null; neither is closed.
struct Kernel {
    using Type = HANDLE;
    static Type Empty() { return nullptr; }
    static bool IsValid(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { ::CloseHandle(handle); }
};

struct Find {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { ::FindClose(handle); }
};

struct RegistryKey {
    using Type = HKEY;
    static constexpr Type Empty() { return nullptr; }
    static bool IsValid(Type key) { return key != nullptr; }
    static void Close(Type key) { ::RegCloseKey(key); }
};

struct Menu {
    using Type = HMENU;
    static constexpr Type Empty() { return nullptr; }
    static bool IsValid(Type menu) { return menu != nullptr; }
    static void Close(Type menu) { ::DestroyMenu(menu); }
};

struct Hook {
    using Type = HHOOK;
    static constexpr Type Empty() { return nullptr; }
    static bool IsValid(Type hook) { return hook != nullptr; }
    static void Close(Type hook) { ::UnhookWindowsHookEx(hook); }
};

// An icon made by LoadImage without LR_SHARED.
struct Icon {
    using Type = HICON;
    static constexpr Type Empty() { return nullptr; }
    static bool IsValid(Type icon) { return icon != nullptr; }
    static void Close(Type icon) { ::DestroyIcon(icon); }
};

// A device context made by CreateCompatibleDC or CreateDC.
struct CreatedDC {
    using Type = HDC;
    static constexpr Type Empty() { return nullptr; }
    static bool IsValid(Type dc) { return dc != nullptr; }
    static void Close(Type dc) { ::DeleteDC(dc); }
};

}  // namespace traits

using Font = Handle<traits::Gdi<HFONT>>;
using Bitmap = Handle<traits::Gdi<HBITMAP>>;
using Region = Handle<traits::Gdi<HRGN>>;
using KernelHandle = Handle<traits::Kernel>;
using FindHandle = Handle<traits::Find>;
using RegistryKey = Handle<traits::RegistryKey>;
using Menu = Handle<traits::Menu>;
using Hook = Handle<traits::Hook>;
using Icon = Handle<traits::Icon>;

// A memory device context compatible with another DC (null: the screen).
class MemoryDC : public Handle<traits::CreatedDC> {
public:
    explicit MemoryDC(HDC compatibleWith) : Handle(::CreateCompatibleDC(compatibleWith)) {}
};

// The window's DC between BeginPaint and EndPaint, for WM_PAINT.
class PaintDC {
public:
    explicit PaintDC(HWND window) : m_window(window) { m_dc = ::BeginPaint(window, &m_paint); }
    ~PaintDC() { ::EndPaint(m_window, &m_paint); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;

    HDC Get() const { return m_dc; }
    const PAINTSTRUCT& Paint() const { return m_paint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_dc = nullptr;
};

// A window's (or with null, the screen's) DC from GetDC, given back with
// ReleaseDC.
class WindowDC {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    ~WindowDC() {
        if (m_dc) ::ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// An object selected into a DC for a scope; the previous one is selected
// again at its end, before the object itself may be deleted.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(object ? ::SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (m_previous && m_previous != HGDI_ERROR) ::SelectObject(m_dc, m_previous);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A string of COM's own allocation (SysAllocString), freed with SysFreeString.
class Bstr {
public:
    explicit Bstr(const wchar_t* text) : m_text(::SysAllocString(text)) {}
    Bstr(const wchar_t* text, UINT length) : m_text(::SysAllocStringLen(text, length)) {}
    Bstr() = default;
    ~Bstr() { ::SysFreeString(m_text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const { return m_text; }
    explicit operator bool() const { return m_text != nullptr; }
    // For a function that hands out a string through a pointer.
    BSTR* Receive() {
        ::SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }

private:
    BSTR m_text = nullptr;
};

// One reference to a COM interface.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    explicit ComPtr(T* pointer) : m_pointer(pointer) {}
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr& other) : m_pointer(other.m_pointer) {
        if (m_pointer) m_pointer->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    void Reset() {
        if (m_pointer) std::exchange(m_pointer, nullptr)->Release();
    }
    // The reference, no longer owned here.
    T* Detach() { return std::exchange(m_pointer, nullptr); }
    // For a function that hands out a reference through a pointer.
    T** Receive() {
        Reset();
        return &m_pointer;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

    // Asks for another interface of the same object; an empty pointer when
    // the object has none or this pointer is empty.
    template <typename U>
    ComPtr<U> Query(REFIID iid) const {
        ComPtr<U> other;
        if (m_pointer && FAILED(m_pointer->QueryInterface(iid, other.ReceiveVoid()))) other.Reset();
        return other;
    }

private:
    T* m_pointer = nullptr;
};

}  // namespace scoped
