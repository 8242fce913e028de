// The main window's notification icon: closing the window hides it behind
// the icon; the icon's double click and its menu bring it back, open the
// feedback page or end the program.
#include "ui/VantrelDlg.h"

#include <shellapi.h>

#include <cstddef>

#include "base/win32/ScopedHandles.h"
#include "news/Services.h"
#include "res/resource.h"
#include "wnd/Dpi.h"
#include "wnd/WinApp.h"

namespace {

// The narrow record with the 128-byte tip: on 32-bit Windows version 3 of
// the record (up to the balloon GUID), on 64-bit version 2, whose wider
// fields fill the same 504 bytes without the GUID.
const DWORD kTrayRecordSize = 504;
#ifdef _WIN64
static_assert(kTrayRecordSize == offsetof(NOTIFYICONDATAA, guidItem), "tray record size");
#else
static_assert(kTrayRecordSize == offsetof(NOTIFYICONDATAA, guidItem) + sizeof(GUID), "tray record size");
#endif

const char kTrayTip[] = "雁鸣快览最小化";

// Broadcast by the shell when it has (re)created the taskbar, which then
// holds no icons.
UINT TaskbarCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageA("TaskbarCreated");
    return message;
}

NOTIFYICONDATAA TrayRecord(HWND window) {
    NOTIFYICONDATAA record;
    ::ZeroMemory(&record, sizeof record);
    record.cbSize = kTrayRecordSize;
    record.hWnd = window;
    record.uID = IDI_TRAY;
    return record;
}

}  // namespace

bool CVantrelDlg::OnTaskbarMessage(UINT message) {
    const UINT taskbarCreated = TaskbarCreatedMessage();
    if (taskbarCreated == 0 || message != taskbarCreated) return false;
    // The icon is the window's only way back once it is hidden.
    if (m_bTrayIcon) AddTrayIcon();
    return true;
}

void CVantrelDlg::OnClose() {
    // Closing does not end the program: only OK and Cancel do.
    HideToTray();
}

void CVantrelDlg::HideToTray() {
    AddTrayIcon();
    ShowWindow(SW_HIDE);
}

void CVantrelDlg::AddTrayIcon() {
    NOTIFYICONDATAA record = TrayRecord(m_hWnd);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = WM_TRAYNOTIFY;
    // The notification area draws small icons at the system's DPI; the shell
    // keeps a copy of the icon.
    const int size = dpi::SystemMetric(SM_CXSMICON, dpi::OfSystem());
    const scoped::Icon icon(static_cast<HICON>(
        ::LoadImageA(ResourceModule(), MAKEINTRESOURCEA(IDI_TRAY), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
    record.hIcon = icon ? icon.Get() : ::LoadIconA(ResourceModule(), MAKEINTRESOURCEA(IDI_TRAY));
    ::lstrcpynA(record.szTip, kTrayTip, sizeof record.szTip);
    // A second close adds it again; the shell refuses the duplicate.
    ::Shell_NotifyIconA(NIM_ADD, &record);
    m_bTrayIcon = true;
}

void CVantrelDlg::RemoveTrayIcon() {
    if (!m_bTrayIcon) return;
    // Left behind, the icon of an ended program stays in the tray until the
    // mouse passes over it.
    NOTIFYICONDATAA record = TrayRecord(m_hWnd);
    ::Shell_NotifyIconA(NIM_DELETE, &record);
    m_bTrayIcon = false;
}

LRESULT CVantrelDlg::OnTrayNotify(UINT iconId, UINT mouseMessage) {
    if (iconId != IDI_TRAY) return 1;
    switch (mouseMessage) {
        case WM_LBUTTONDBLCLK:
        case NIN_KEYSELECT:  // Enter or Space on the icon, where the shell sends it
            ShowWindow(SW_SHOW);
            break;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:  // Shift+F10 or the menu key on the icon
            OpenTrayMenu();
            break;
        default:
            break;
    }
    return 0;
}

void CVantrelDlg::OpenTrayMenu() {
    // Each item has its access key: the menu works from the keyboard however
    // it was opened.
    static const struct {
        UINT command;
        const char* text;
    } kItems[] = {
        {IDM_TRAY_SHOW, "显示(&S)"},
        {IDM_TRAY_FEEDBACK, "留言反馈(&F)"},
        {IDCANCEL, "退出(&X)"},
    };
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const scoped::Menu menu(::CreatePopupMenu());
    if (!menu) return;
    for (const auto& item : kItems) ::AppendMenuA(menu.Get(), MF_STRING, item.command, item.text);
    // Without the foreground the menu stays open when the user clicks
    // elsewhere; the message afterwards lets the next right click open it at
    // the first try.
    ::SetForegroundWindow(m_hWnd);
    ::TrackPopupMenu(menu.Get(), 0, cursor.x, cursor.y, 0, m_hWnd, nullptr);
    PostMessage(WM_NULL);
}

void CVantrelDlg::OnTrayShow() { ShowWindow(SW_SHOW); }

void CVantrelDlg::OnFeedback() {
    const CString address = services::BaseAddress(Service::Feedback);
    ::ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
