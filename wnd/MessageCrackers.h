// Typed message handlers for message tables: each entry below unpacks its
// message's WPARAM and LPARAM once, here, and calls a handler that takes
// what the message means. A window class T that uses them derives from
// MessageCrackers<T> (no state) beside its CWnd base. (The entries are not
// named On..., so that they do not hide behind T's handlers of that name.)
#pragma once

#include "wnd/MessageTable.h"

template <class T>
struct MessageCrackers {
    template <void (T::*Handler)(int, int)>
    LRESULT CrackSize(WPARAM, LPARAM lParam) {
        (Self()->*Handler)(LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    template <void (T::*Handler)(POINT)>
    LRESULT CrackPoint(WPARAM, LPARAM lParam) {
        (Self()->*Handler)(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    }
    template <void (T::*Handler)(UINT_PTR)>
    LRESULT CrackTimer(WPARAM wParam, LPARAM) {
        (Self()->*Handler)(static_cast<UINT_PTR>(wParam));
        return 0;
    }
    template <void (T::*Handler)(int)>
    LRESULT CrackScroll(WPARAM wParam, LPARAM) {
        (Self()->*Handler)(LOWORD(wParam));
        return 0;
    }
    template <void (T::*Handler)(int)>
    LRESULT CrackWheel(WPARAM wParam, LPARAM) {
        (Self()->*Handler)(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    }
    template <void (T::*Handler)(UINT)>
    LRESULT CrackKey(WPARAM wParam, LPARAM) {
        (Self()->*Handler)(static_cast<UINT>(wParam));
        return 0;
    }
    template <BOOL (T::*Handler)(UINT)>
    LRESULT CrackSetCursor(WPARAM, LPARAM lParam) {
        return (Self()->*Handler)(LOWORD(lParam));
    }
    template <class P, void (T::*Handler)(P*)>
    LRESULT CrackPointer(WPARAM, LPARAM lParam) {
        (Self()->*Handler)(reinterpret_cast<P*>(lParam));
        return 0;
    }
    template <LRESULT (T::*Handler)()>
    LRESULT CrackResult(WPARAM, LPARAM) {
        return (Self()->*Handler)();
    }
    template <void (T::*Handler)(UINT)>
    LRESULT CrackSysCommand(WPARAM wParam, LPARAM) {
        (Self()->*Handler)(static_cast<UINT>(wParam & 0xFFF0));
        return 0;
    }
    template <void (T::*Handler)(bool)>
    LRESULT CrackEndSession(WPARAM wParam, LPARAM) {
        (Self()->*Handler)(wParam != FALSE);
        return 0;
    }
    template <LRESULT (T::*Handler)(UINT, UINT)>
    LRESULT CrackNotifyIcon(WPARAM wParam, LPARAM lParam) {
        return (Self()->*Handler)(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
    }

private:
    T* Self() { return static_cast<T*>(this); }
};

// WM_SIZE: the client area's new width and height.
template <class T, void (T::*Handler)(int, int)>
constexpr MessageEntry<T> SizeMessage() {
    return OnMessage<T>(WM_SIZE, &MessageCrackers<T>::template CrackSize<Handler>);
}
// A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...): the point in client
// coordinates.
template <class T, void (T::*Handler)(POINT)>
constexpr MessageEntry<T> MouseMessage(UINT message) {
    return OnMessage<T>(message, &MessageCrackers<T>::template CrackPoint<Handler>);
}
// WM_TIMER: the timer's id.
template <class T, void (T::*Handler)(UINT_PTR)>
constexpr MessageEntry<T> TimerMessage() {
    return OnMessage<T>(WM_TIMER, &MessageCrackers<T>::template CrackTimer<Handler>);
}
// WM_VSCROLL or WM_HSCROLL of the window's own bar: the scroll code.
template <class T, void (T::*Handler)(int)>
constexpr MessageEntry<T> ScrollMessage(UINT message) {
    return OnMessage<T>(message, &MessageCrackers<T>::template CrackScroll<Handler>);
}
// WM_MOUSEWHEEL: the wheel's delta (WHEEL_DELTA a notch).
template <class T, void (T::*Handler)(int)>
constexpr MessageEntry<T> WheelMessage() {
    return OnMessage<T>(WM_MOUSEWHEEL, &MessageCrackers<T>::template CrackWheel<Handler>);
}
// WM_KEYDOWN: the virtual key. A key the handler does not take it leaves to
// the default processing (Default).
template <class T, void (T::*Handler)(UINT)>
constexpr MessageEntry<T> KeyDownMessage() {
    return OnMessage<T>(WM_KEYDOWN, &MessageCrackers<T>::template CrackKey<Handler>);
}
// WM_SETCURSOR: the hit-test code; the handler returns whether it set the
// cursor.
template <class T, BOOL (T::*Handler)(UINT)>
constexpr MessageEntry<T> SetCursorMessage() {
    return OnMessage<T>(WM_SETCURSOR, &MessageCrackers<T>::template CrackSetCursor<Handler>);
}
// A message of the program's own whose LPARAM is a pointer to P.
template <class T, class P, void (T::*Handler)(P*)>
constexpr MessageEntry<T> PointerMessage(UINT message) {
    return OnMessage<T>(message, &MessageCrackers<T>::template CrackPointer<P, Handler>);
}
// A message without arguments whose result the handler gives.
template <class T, LRESULT (T::*Handler)()>
constexpr MessageEntry<T> ResultMessage(UINT message) {
    return OnMessage<T>(message, &MessageCrackers<T>::template CrackResult<Handler>);
}
// WM_SYSCOMMAND: the command, without the four low bits the system uses
// itself.
template <class T, void (T::*Handler)(UINT)>
constexpr MessageEntry<T> SysCommandMessage() {
    return OnMessage<T>(WM_SYSCOMMAND, &MessageCrackers<T>::template CrackSysCommand<Handler>);
}
// WM_ENDSESSION: whether the session ends.
template <class T, void (T::*Handler)(bool)>
constexpr MessageEntry<T> EndSessionMessage() {
    return OnMessage<T>(WM_ENDSESSION, &MessageCrackers<T>::template CrackEndSession<Handler>);
}
// A notification icon's callback message: the icon's id and the mouse
// message; the handler gives the result.
template <class T, LRESULT (T::*Handler)(UINT, UINT)>
constexpr MessageEntry<T> NotifyIconMessage(UINT message) {
    return OnMessage<T>(message, &MessageCrackers<T>::template CrackNotifyIcon<Handler>);
}
