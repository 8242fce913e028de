// Message maps without macros: a window class declares a static table of
// entries and its OnWndMsg hands the table to DispatchMessageTable, which
// walks it and calls the first matching member handler.
#pragma once

#include <cstddef>

#include "wnd/Win32.h"

template <class T>
struct MessageEntry {
    enum class Kind { Event, Message, Command, CommandRange };
    Kind kind;
    UINT message;
    UINT code;     // notification code of a WM_COMMAND entry
    UINT firstId;  // control or command ids of a WM_COMMAND entry
    UINT lastId;
    void (T::*onEvent)();                    // Event, Command
    LRESULT (T::*onMessage)(WPARAM, LPARAM);  // Message
    void (T::*onControl)(UINT id);           // CommandRange
};

// A window message whose arguments the handler does not need; result 0.
template <class T>
constexpr MessageEntry<T> OnEvent(UINT message, void (T::*handler)()) {
    return {MessageEntry<T>::Kind::Event, message, 0, 0, 0, handler, nullptr, nullptr};
}

// A window message with its arguments and result.
template <class T>
constexpr MessageEntry<T> OnMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
    return {MessageEntry<T>::Kind::Message, message, 0, 0, 0, nullptr, handler, nullptr};
}

// WM_COMMAND from one control (or menu command) with one notification code.
template <class T>
constexpr MessageEntry<T> OnCommand(UINT id, UINT code, void (T::*handler)()) {
    return {MessageEntry<T>::Kind::Command, WM_COMMAND, code, id, id, handler, nullptr, nullptr};
}

// WM_COMMAND from any control of an id range; the handler gets the id.
template <class T>
constexpr MessageEntry<T> OnCommandRange(UINT firstId, UINT lastId, UINT code, void (T::*handler)(UINT)) {
    return {MessageEntry<T>::Kind::CommandRange, WM_COMMAND, code, firstId, lastId, nullptr, nullptr, handler};
}

// Calls the handler of the first entry that matches; false when none does.
template <class T, std::size_t N>
bool DispatchMessageTable(T& target, const MessageEntry<T> (&table)[N], UINT message, WPARAM wParam,
                          LPARAM lParam, LRESULT& result) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const MessageEntry<T>& entry : table) {
        if (entry.message != message) continue;
        switch (entry.kind) {
            case MessageEntry<T>::Kind::Event:
                (target.*entry.onEvent)();
                result = 0;
                return true;
            case MessageEntry<T>::Kind::Message:
                result = (target.*entry.onMessage)(wParam, lParam);
                return true;
            case MessageEntry<T>::Kind::Command:
                if (code != entry.code || id != entry.firstId) break;
                (target.*entry.onEvent)();
                result = 0;
                return true;
            case MessageEntry<T>::Kind::CommandRange:
                if (code != entry.code || id < entry.firstId || id > entry.lastId) break;
                (target.*entry.onControl)(id);
                result = 0;
                return true;
        }
    }
    return false;
}
