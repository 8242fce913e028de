// e2e-driver: a test-only helper that works the running program the way a
// user does, from another process, and reports what the program shows.
//
//   e2e-driver.exe COMMAND [ARG...] [; COMMAND [ARG...]]...
//
// Commands run in order; each prints one line of JSON (UTF-8) on stdout.
// The first failing command prints {"error": ...} and ends the run with
// exit code 1. Control ids are decimal; timeouts are in milliseconds.
//
// Clicks are delivered with SendNotifyMessage, so the driver never waits
// inside a handler that opens a message box. A following `sync` sends
// WM_NULL to the main window: sent messages are handled in order, so the
// click's handler has run when it is answered. The downloads of a command
// run on the program's command thread, while its busy sign (IDC_BUSY_SIGN)
// shows: `sync` then also waits until the sign is gone or a message box
// shows, that is until the command has ended or waits for the user.
// `press` clicks and waits for the handler alone; `ping` and `responsive`
// only ask whether the window answers.
//
// Control ids name controls of the main window, or of the program's dialog
// that a `dialog` command of the same run has found.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/win32/RegistryKeys.h"
#include "base/win32/ScopedHandles.h"
#include "res/resource.h"

namespace {

// "雁鸣快览 1.0"
const wchar_t kCaption[] = L"\u96c1\u9e23\u5feb\u89c8 1.0";
const DWORD kMessageTimeout = 60000;

HWND g_main = nullptr;
// A dialog of the program that the control commands address instead of the
// main window (command `dialog`).
HWND g_dialog = nullptr;
DWORD g_pid = 0;

struct Failure {
    std::string message;
};

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

std::string Json(const std::wstring& text) {
    const std::string bytes = Utf8(text);
    std::string out = "\"";
    for (unsigned char c : bytes) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string Json(const std::string& ascii) { return Json(std::wstring(ascii.begin(), ascii.end())); }

void Emit(const std::string& line) {
    const std::string out = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

[[noreturn]] void Fail(const std::string& message) { throw Failure{message}; }

long Number(const std::wstring& text, const char* what) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (text.empty() || *end) Fail(std::string("not a number for ") + what + ": " + Utf8(text));
    return value;
}

std::string Hex(const void* handle) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "\"0x%llx\"", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(handle)));
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// The caption as the window manager of the server keeps it (no message sent).
std::wstring Caption(HWND window) {
    wchar_t text[1024] = {};
    InternalGetWindowText(window, text, 1024);
    return text;
}

// A named CALLBACK, not a lambda: on i686 the callback must be __stdcall.
BOOL CALLBACK MatchMainWindow(HWND window, LPARAM param) {
    if (Caption(window) == kCaption && ClassOf(window) == L"#32770") {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindMain() {
    HWND found = nullptr;
    EnumWindows(&MatchMainWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

void Attach(HWND window) {
    g_main = window;
    GetWindowThreadProcessId(window, &g_pid);
}

HWND Main() {
    if (g_main && IsWindow(g_main)) return g_main;
    HWND window = FindMain();
    if (!window) Fail("the main window is not there");
    Attach(window);
    return g_main;
}

HWND Control(long id) {
    HWND control = GetDlgItem(g_dialog ? g_dialog : Main(), static_cast<int>(id));
    if (!control) Fail("no control " + std::to_string(id));
    return control;
}

// WM_GETTEXT through the message, since edits keep their text to themselves.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kMessageTimeout, &length))
        Fail("the program does not answer (WM_GETTEXTLENGTH)");
    std::vector<wchar_t> buffer(length + 2, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL,
                             kMessageTimeout, &copied))
        Fail("the program does not answer (WM_GETTEXT)");
    return std::wstring(buffer.data(), copied);
}

bool Answers(DWORD timeout) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(Main(), WM_NULL, 0, 0, SMTO_NORMAL, timeout, &result) != 0;
}

bool Busy() {
    HWND sign = GetDlgItem(Main(), IDC_BUSY_SIGN);
    return sign && IsWindowVisible(sign);
}

std::vector<HWND> Boxes();

bool Sync(DWORD timeout) {
    const DWORD start = GetTickCount();
    if (!Answers(timeout)) return false;
    while (Busy() && Boxes().empty()) {
        if (GetTickCount() - start > timeout) return false;
        Sleep(10);
    }
    return true;
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void SyncOrFail() {
    if (!Sync(kMessageTimeout)) Fail("the program does not answer");
}

BOOL CALLBACK CollectBox(HWND window, LPARAM param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == g_pid && window != g_main && window != g_dialog && IsWindowVisible(window) &&
        ClassOf(window) == L"#32770")
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// Message boxes (and any other dialog) of the program, topmost first.
std::vector<HWND> Boxes() {
    std::vector<HWND> boxes;
    if (!g_pid) Main();
    EnumWindows(&CollectBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

std::string DescribeBox(HWND box) {
    std::string texts;
    std::string buttons;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring cls = ClassOf(child);
        if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            const std::wstring text = TextOf(child);
            if (!text.empty()) texts += (texts.empty() ? "" : ",") + Json(text);
        } else if (_wcsicmp(cls.c_str(), L"Button") == 0 && IsWindowVisible(child)) {
            buttons += (buttons.empty() ? "" : ",") + Json(TextOf(child));
        }
    }
    const bool ownedByMain = g_main && GetWindow(box, GW_OWNER) == g_main;
    return "{\"hwnd\":" + Hex(box) + ",\"caption\":" + Json(Caption(box)) + ",\"texts\":[" + texts +
           "],\"buttons\":[" + buttons + "],\"owned_by_main\":" + (ownedByMain ? "true" : "false") + "}";
}

std::string BoxList() {
    std::string out;
    for (HWND box : Boxes()) out += (out.empty() ? "" : ",") + DescribeBox(box);
    return "[" + out + "]";
}

POINT Centre(HWND control) {
    RECT rect{};
    GetClientRect(control, &rect);
    return POINT{(rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2};
}

void ClickControl(HWND control) {
    const std::wstring cls = ClassOf(control);
    if (_wcsicmp(cls.c_str(), L"Button") == 0) {
        SendNotifyMessageW(control, BM_CLICK, 0, 0);
    } else {
        // The control's own window procedure turns the press into its notification.
        const POINT centre = Centre(control);
        const LPARAM at = MAKELPARAM(centre.x, centre.y);
        SendNotifyMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendNotifyMessageW(control, WM_LBUTTONUP, 0, at);
    }
}

// A real click through the input queue at the control's centre: the window
// under that point (not necessarily the control) gets it.
void MouseClick(HWND control) {
    SetForegroundWindow(Main());
    RECT rect{};
    GetWindowRect(control, &rect);
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = static_cast<LONG>((x * 65535LL + width / 2) / (width - 1));
        input.mi.dy = static_cast<LONG>((y * 65535LL + height / 2) / (height - 1));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    if (SendInput(3, inputs, sizeof(INPUT)) != 3) Fail("SendInput failed");
}

HWND FocusedWindow() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(Main(), nullptr), &info) && info.hwndFocus) return info.hwndFocus;
    return Main();
}

UINT VirtualKey(const std::wstring& name) {
    if (name == L"esc") return VK_ESCAPE;
    if (name == L"enter") return VK_RETURN;
    if (name == L"tab") return VK_TAB;
    if (name == L"down") return VK_DOWN;
    if (name == L"up") return VK_UP;
    if (name == L"left") return VK_LEFT;
    if (name == L"right") return VK_RIGHT;
    if (name == L"space") return VK_SPACE;
    if (name == L"home") return VK_HOME;
    return static_cast<UINT>(Number(name, "key"));
}

std::string ControlJson(long id, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "\"id\":%ld,\"visible\":%s,\"style\":%ld,\"rect\":[%ld,%ld,%ld,%ld]", id,
                  IsWindowVisible(control) ? "true" : "false", static_cast<long>(style), rect.left, rect.top,
                  rect.right, rect.bottom);
    return std::string("{") + buffer + ",\"class\":" + Json(ClassOf(control)) + ",\"text\":" + Json(TextOf(control)) +
           "}";
}

std::string ListItems(HWND list) {
    DWORD_PTR count = 0;
    DWORD_PTR selection = 0;
    if (!SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, kMessageTimeout, &count) ||
        !SendMessageTimeoutW(list, LB_GETCURSEL, 0, 0, SMTO_NORMAL, kMessageTimeout, &selection))
        Fail("the program does not answer (list box)");
    std::string items;
    for (DWORD_PTR i = 0; i < count; ++i) {
        DWORD_PTR length = 0;
        SendMessageTimeoutW(list, LB_GETTEXTLEN, i, 0, SMTO_NORMAL, kMessageTimeout, &length);
        std::vector<wchar_t> buffer(length + 2, L'\0');
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL,
                            kMessageTimeout, &copied);
        items += (items.empty() ? "" : ",") + Json(std::wstring(buffer.data(), length));
    }
    return "{\"items\":[" + items + "],\"selected\":" + std::to_string(static_cast<LONG_PTR>(selection)) + "}";
}

// Numbers as C writes them: decimal, or hexadecimal after 0x.
long long AnyNumber(const std::wstring& text, const char* what) {
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.c_str(), &end, 0);
    if (text.empty() || *end) Fail(std::string("not a number for ") + what + ": " + Utf8(text));
    return value;
}

// A message by number, or by the name it is registered under.
UINT MessageId(const std::wstring& text) {
    if (!text.empty() && iswdigit(text[0])) return static_cast<UINT>(AnyNumber(text, "message"));
    const UINT id = RegisterWindowMessageW(text.c_str());
    if (!id) Fail("cannot register the message " + Utf8(text));
    return id;
}

struct WindowSearch {
    DWORD pid;
    const wchar_t* cls;
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM param) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->pid || !IsWindowVisible(window) || ClassOf(window) != search->cls) return TRUE;
    if (search->caption && Caption(window) != *search->caption) return TRUE;
    search->found = window;
    return FALSE;
}

// A visible top-level window of a process with the given class and, unless
// null, caption.
HWND ProcessWindow(DWORD pid, const wchar_t* cls, const std::wstring* caption) {
    WindowSearch search{pid, cls, caption, nullptr};
    EnumWindows(&MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK CountTrayIcon(HWND window, LPARAM param) {
    if (ClassOf(window) == L"__winex11_tray_icon") ++*reinterpret_cast<int*>(param);
    return TRUE;
}

// The notification icons the shell shows (winex11's tray, docked or standalone).
int TrayIconCount() {
    int count = 0;
    EnumChildWindows(GetDesktopWindow(), &CountTrayIcon, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The record that names the program's icon 155.
NOTIFYICONDATAW ProgramIcon() {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = Main();
    record.uID = 155;
    return record;
}

HKEY RootKey(const std::wstring& name) {
    if (name == L"HKCU") return HKEY_CURRENT_USER;
    if (name == L"HKLM") return HKEY_LOCAL_MACHINE;
    Fail("unknown registry root " + Utf8(name));
}

std::string HexOf(const BYTE* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

std::vector<BYTE> BytesOf(const std::wstring& hex) {
    if (hex.size() % 2) Fail("odd number of hex digits");
    std::vector<BYTE> bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(AnyNumber(L"0x" + hex.substr(i, 2), "hex byte")));
    return bytes;
}

// The pixels of a screen rectangle.
struct Pixels {
    LONG width = 0;
    LONG height = 0;
    std::vector<DWORD> data;
};

Pixels Grab(const RECT& rect) {
    Pixels pixels;
    pixels.width = rect.right - rect.left;
    pixels.height = rect.bottom - rect.top;
    if (pixels.width <= 0 || pixels.height <= 0) return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    {
        const scoped::WindowDC screen(nullptr);
        const scoped::MemoryDC memory(screen.Get());
        void* bits = nullptr;
        const scoped::Bitmap bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        const scoped::SelectedObject selected(memory.Get(), bitmap.Get());
        BitBlt(memory.Get(), 0, 0, pixels.width, pixels.height, screen.Get(), rect.left, rect.top, SRCCOPY);
        GdiFlush();
        const DWORD* first = static_cast<const DWORD*>(bits);
        pixels.data.assign(first, first + static_cast<size_t>(pixels.width) * pixels.height);
    }
    for (DWORD& pixel : pixels.data) pixel &= 0xFFFFFF;
    return pixels;
}

// A popup menu of the driver's own with the given items, shown where the
// program's menu is and grabbed from the screen: drawn by the same system
// code, it has the program's pixels exactly when the items are the same.
Pixels g_reference;

void CALLBACK GrabReference(HWND owner, UINT, UINT_PTR timer, DWORD) {
    const HWND menu = ProcessWindow(GetCurrentProcessId(), L"#32768", nullptr);
    if (!menu) return;
    UpdateWindow(menu);
    RECT rect{};
    GetWindowRect(menu, &rect);
    g_reference = Grab(rect);
    KillTimer(owner, timer);
    EndMenu();
}

Pixels ReferenceMenu(const std::vector<std::wstring>& items, POINT at) {
    g_reference = Pixels();
    HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!owner) Fail("cannot create the reference menu's owner");
    {
        const scoped::Menu menu(CreatePopupMenu());
        for (size_t i = 0; i < items.size(); ++i)
            AppendMenuW(menu.Get(), MF_STRING, 100 + i, items[i].c_str());
        SetTimer(owner, 1, 100, &GrabReference);
        TrackPopupMenu(menu.Get(), TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr);
    }
    DestroyWindow(owner);
    return g_reference;
}

using Args = std::vector<std::wstring>;

void Need(const Args& args, size_t count, const char* usage) {
    if (args.size() != count + 1) Fail(std::string("usage: ") + usage);
}

// What tap, press and click wait for after their click.
enum class ClickWait {
    Nothing,  // tap: returns at once (for measuring)
    Handler,  // press: until the click's handler has run
    Command   // click: until the command it started has ended or waits for the user
};

// tap ID, press ID, click ID.
std::string Click(const Args& args, ClickWait wait) {
    Need(args, 1, (Utf8(args[0]) + " ID").c_str());
    ClickControl(Control(Number(args[1], "id")));
    switch (wait) {
        case ClickWait::Nothing:
            break;
        case ClickWait::Handler:
            if (!Answers(kMessageTimeout)) Fail("the program does not answer");
            break;
        case ClickWait::Command:
            SyncOrFail();
            break;
    }
    return "{}";
}

std::string Run(const Args& args) {
    const std::wstring& name = args[0];
    if (name == L"acp") return "{\"acp\":" + std::to_string(GetACP()) + "}";
    if (name == L"windir") {
        wchar_t dir[MAX_PATH] = {};
        GetWindowsDirectoryW(dir, MAX_PATH);
        return "{\"windir\":" + Json(std::wstring(dir)) + "}";
    }
    if (name == L"localappdata") {  // the user's local application data folder
        wchar_t dir[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, dir)))
            Fail("the shell names no local application data folder");
        return "{\"localappdata\":" + Json(std::wstring(dir)) + "}";
    }
    if (name == L"regset") {  // regset KEY NAME VALUE: a string value under HKCU
        Need(args, 3, "regset KEY NAME VALUE");
        scoped::RegistryKey key = registry::CreateKey(HKEY_CURRENT_USER, args[1].c_str(), KEY_WRITE);
        if (!key) Fail("cannot create the registry key");
        const DWORD size = static_cast<DWORD>((args[3].size() + 1) * sizeof(wchar_t));
        const LONG rc = RegSetValueExW(key.Get(), args[2].c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(args[3].c_str()), size);
        key.Reset();
        if (rc != ERROR_SUCCESS) Fail("cannot set the registry value");
        return "{}";
    }
    if (name == L"wait-window") {  // wait-window TIMEOUT
        Need(args, 1, "wait-window TIMEOUT");
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(Number(args[1], "timeout"));
        for (;;) {
            if (HWND window = FindMain()) {
                if (IsWindowVisible(window)) {
                    Attach(window);
                    return "{\"hwnd\":" + Hex(window) + ",\"pid\":" + std::to_string(g_pid) + "}";
                }
            }
            if (static_cast<LONG>(GetTickCount() - deadline) > 0) Fail("the main window did not appear");
            Sleep(20);
        }
    }
    if (name == L"sync") {  // sync [TIMEOUT]
        const DWORD timeout = args.size() > 1 ? static_cast<DWORD>(Number(args[1], "timeout")) : kMessageTimeout;
        return std::string("{\"answered\":") + (Sync(timeout) ? "true" : "false") + "}";
    }
    if (name == L"ping") {  // ping TIMEOUT: whether the window answers a sent WM_NULL, and how fast
        Need(args, 1, "ping TIMEOUT");
        LARGE_INTEGER from, to;
        QueryPerformanceCounter(&from);
        const bool answered = Answers(static_cast<DWORD>(Number(args[1], "timeout")));
        QueryPerformanceCounter(&to);
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "{\"answered\":%s,\"ms\":%.3f,\"busy\":%s}", answered ? "true" : "false",
                      Milliseconds(from, to), Busy() ? "true" : "false");
        return buffer;
    }
    if (name == L"responsive") {  // responsive DURATION PAUSE: WM_NULL sent every PAUSE ms for DURATION ms
        Need(args, 2, "responsive DURATION PAUSE");
        const DWORD duration = static_cast<DWORD>(Number(args[1], "duration"));
        const DWORD pause = static_cast<DWORD>(Number(args[2], "pause"));
        const DWORD start = GetTickCount();
        double longest = 0;
        double longestBusy = 0;  // while the busy sign showed before and after: the download alone
        int count = 0;
        int unanswered = 0;
        int busy = 0;
        while (GetTickCount() - start < duration) {
            const bool busyBefore = Busy();
            LARGE_INTEGER from, to;
            QueryPerformanceCounter(&from);
            if (!Answers(5000)) ++unanswered;
            QueryPerformanceCounter(&to);
            const double ms = Milliseconds(from, to);
            if (ms > longest) longest = ms;
            ++count;
            if (Busy()) {
                ++busy;
                if (busyBefore && ms > longestBusy) longestBusy = ms;
            }
            Sleep(pause);
        }
        char buffer[200];
        std::snprintf(buffer, sizeof buffer,
                      "{\"longest_ms\":%.3f,\"longest_busy_ms\":%.3f,\"count\":%d,\"unanswered\":%d,\"busy\":%d}",
                      longest, longestBusy, count, unanswered, busy);
        return buffer;
    }
    if (name == L"cursor") {  // cursor X Y: puts the mouse pointer there (away from the ticker, say)
        Need(args, 2, "cursor X Y");
        if (!SetCursorPos(static_cast<int>(Number(args[1], "x")), static_cast<int>(Number(args[2], "y"))))
            Fail("SetCursorPos failed");
        return "{}";
    }
    if (name == L"tap") return Click(args, ClickWait::Nothing);
    if (name == L"timeclick") {  // timeclick ID PANE TEXT TIMEOUT: ms from a click until control PANE shows TEXT
        Need(args, 4, "timeclick ID PANE TEXT TIMEOUT");
        HWND pane = Control(Number(args[2], "pane"));
        const DWORD timeout = static_cast<DWORD>(Number(args[4], "timeout"));
        LARGE_INTEGER from, to;
        QueryPerformanceCounter(&from);
        ClickControl(Control(Number(args[1], "id")));
        const DWORD start = GetTickCount();
        // The pane's address as the server keeps it: polling it asks nothing of the program's
        // threads. The pane takes it as its navigation starts; the answer to a WM_NULL comes
        // once the handler that navigates has ended.
        while (Caption(pane) != args[3]) {
            if (GetTickCount() - start > timeout) Fail("the pane did not show the page");
            Sleep(1);
        }
        if (!Answers(timeout)) Fail("the program does not answer");
        QueryPerformanceCounter(&to);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "{\"ms\":%.3f}", Milliseconds(from, to));
        return buffer;
    }
    if (name == L"busy") return std::string("{\"busy\":") + (Busy() ? "true" : "false") + "}";
    if (name == L"press") return Click(args, ClickWait::Handler);
    if (name == L"click") return Click(args, ClickWait::Command);
    if (name == L"mouse") {  // mouse ID: a real click at the control's centre
        Need(args, 1, "mouse ID");
        MouseClick(Control(Number(args[1], "id")));
        return "{}";
    }
    if (name == L"focus") {  // focus ID: as the Tab key moves the focus
        Need(args, 1, "focus ID");
        SendNotifyMessageW(Main(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(Number(args[1], "id"))), TRUE);
        SyncOrFail();
        return "{\"focus\":" + std::to_string(GetDlgCtrlID(FocusedWindow())) + "}";
    }
    if (name == L"settext") {  // settext ID TEXT
        Need(args, 2, "settext ID TEXT");
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(Control(Number(args[1], "id")), WM_SETTEXT, 0,
                                 reinterpret_cast<LPARAM>(args[2].c_str()), SMTO_NORMAL, kMessageTimeout, &result))
            Fail("the program does not answer (WM_SETTEXT)");
        return "{}";
    }
    if (name == L"text") {  // text ID
        Need(args, 1, "text ID");
        return "{\"text\":" + Json(TextOf(Control(Number(args[1], "id")))) + "}";
    }
    if (name == L"wait-text") {  // wait-text ID TIMEOUT TEXT: until the control shows TEXT
        Need(args, 3, "wait-text ID TIMEOUT TEXT");
        HWND control = Control(Number(args[1], "id"));
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(Number(args[2], "timeout"));
        std::wstring text = TextOf(control);
        std::string seen = Json(text);
        while (text != args[3] && static_cast<LONG>(GetTickCount() - deadline) <= 0) {
            Sleep(20);
            const std::wstring now = TextOf(control);
            if (now != text) seen += "," + Json(now);
            text = now;
        }
        return "{\"text\":" + Json(text) + ",\"seen\":[" + seen + "]}";
    }
    if (name == L"control") {  // control ID: class, style, visibility, screen rectangle, text
        Need(args, 1, "control ID");
        const long id = Number(args[1], "id");
        return ControlJson(id, Control(id));
    }
    if (name == L"window") {  // the main window's caption, visibility and screen rectangle
        RECT rect{};
        GetWindowRect(Main(), &rect);
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "\"visible\":%s,\"rect\":[%ld,%ld,%ld,%ld]",
                      IsWindowVisible(Main()) ? "true" : "false", rect.left, rect.top, rect.right, rect.bottom);
        return std::string("{") + buffer + ",\"caption\":" + Json(Caption(Main())) + "}";
    }
    if (name == L"select") {  // select ID INDEX: as a click on a list item
        Need(args, 2, "select ID INDEX");
        const long id = Number(args[1], "id");
        HWND list = Control(id);
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(list, LB_SETCURSEL, static_cast<WPARAM>(Number(args[2], "index")), 0, SMTO_NORMAL,
                                 kMessageTimeout, &result))
            Fail("the program does not answer (LB_SETCURSEL)");
        if (static_cast<LONG_PTR>(result) == LB_ERR) Fail("no such list item");
        SendNotifyMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        SyncOrFail();
        return "{}";
    }
    if (name == L"items") {  // items ID
        Need(args, 1, "items ID");
        return ListItems(Control(Number(args[1], "id")));
    }
    if (name == L"boxes") return "{\"boxes\":" + BoxList() + "}";
    if (name == L"wait-box") {  // wait-box TIMEOUT: until the program shows a message box
        Need(args, 1, "wait-box TIMEOUT");
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(Number(args[1], "timeout"));
        while (Boxes().empty()) {
            if (static_cast<LONG>(GetTickCount() - deadline) > 0) return "{\"boxes\":[]}";
            Sleep(20);
        }
        return "{\"boxes\":" + BoxList() + "}";
    }
    if (name == L"dismiss") {  // dismiss: press OK on the topmost message box
        const std::vector<HWND> boxes = Boxes();
        if (boxes.empty()) Fail("no message box to dismiss");
        HWND box = boxes.front();
        const std::string described = DescribeBox(box);
        HWND ok = GetDlgItem(box, IDOK);
        if (!ok) ok = GetDlgItem(box, IDCANCEL);
        if (!ok) Fail("the message box has no OK button");
        SendNotifyMessageW(ok, BM_CLICK, 0, 0);
        const DWORD deadline = GetTickCount() + kMessageTimeout;
        while (IsWindow(box) && IsWindowVisible(box)) {
            if (static_cast<LONG>(GetTickCount() - deadline) > 0) Fail("the message box did not close");
            Sleep(10);
        }
        return "{\"dismissed\":" + described + "}";
    }
    if (name == L"key") {  // key NAME [ID]: a key press into the control (default: the focused one)
        if (args.size() != 2 && args.size() != 3) Fail("usage: key esc|enter|tab|down|up|left|right|space|home|VK [ID]");
        const UINT vk = VirtualKey(args[1]);
        HWND target = args.size() == 3 ? Control(Number(args[2], "id")) : FocusedWindow();
        const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
        PostMessageW(target, WM_KEYDOWN, vk, 1 | (scan << 16));
        PostMessageW(target, WM_KEYUP, vk, 1 | (scan << 16) | (3u << 30));
        return "{\"target\":" + std::to_string(GetDlgCtrlID(target)) + "}";
    }
    if (name == L"focused") return "{\"focus\":" + std::to_string(GetDlgCtrlID(FocusedWindow())) + "}";
    if (name == L"wait-focus") {  // wait-focus ID TIMEOUT: until the focus is in control ID (or a window inside it)
        Need(args, 2, "wait-focus ID TIMEOUT");
        const int id = static_cast<int>(Number(args[1], "id"));
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(Number(args[2], "timeout"));
        for (;;) {
            const HWND focus = FocusedWindow();
            for (HWND window = focus; window && window != Main(); window = GetParent(window))
                if (GetDlgCtrlID(window) == id) return "{\"focus\":" + std::to_string(GetDlgCtrlID(focus)) + "}";
            if (static_cast<LONG>(GetTickCount() - deadline) > 0)
                Fail("the focus is on control " + std::to_string(GetDlgCtrlID(focus)) + ", not in " + std::to_string(id));
            Sleep(10);
        }
    }
    if (name == L"close") {  // close: the window's close command
        PostMessageW(Main(), WM_CLOSE, 0, 0);
        return "{}";
    }
    if (name == L"dialog") {  // dialog CAPTION TIMEOUT: control commands address this dialog of the program
        Need(args, 2, "dialog CAPTION TIMEOUT");
        if (!g_pid) Main();
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(Number(args[2], "timeout"));
        HWND dialog = nullptr;
        while (!(dialog = ProcessWindow(g_pid, L"#32770", &args[1]))) {
            if (static_cast<LONG>(GetTickCount() - deadline) > 0) Fail("the dialog did not appear");
            Sleep(20);
        }
        g_dialog = dialog;
        return "{\"hwnd\":" + Hex(dialog) + ",\"owner\":" + Hex(GetWindow(dialog, GW_OWNER)) +
               ",\"main_enabled\":" + (IsWindowEnabled(Main()) ? "true" : "false") + "}";
    }
    if (name == L"dialog-gone") {  // dialog-gone TIMEOUT: until the dialog of `dialog` has closed
        Need(args, 1, "dialog-gone TIMEOUT");
        if (!g_dialog) Fail("no dialog");
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(Number(args[1], "timeout"));
        while (IsWindow(g_dialog)) {
            if (static_cast<LONG>(GetTickCount() - deadline) > 0) Fail("the dialog did not close");
            Sleep(20);
        }
        g_dialog = nullptr;
        return "{}";
    }
    if (name == L"checked") {  // checked ID: the check state of a button
        Need(args, 1, "checked ID");
        DWORD_PTR state = 0;
        if (!SendMessageTimeoutW(Control(Number(args[1], "id")), BM_GETCHECK, 0, 0, SMTO_NORMAL, kMessageTimeout,
                                 &state))
            Fail("the program does not answer (BM_GETCHECK)");
        return "{\"checked\":" + std::to_string(state) + "}";
    }
    if (name == L"send" || name == L"notify") {  // send|notify MSG WPARAM LPARAM to the main window
        Need(args, 3, "send|notify MSG WPARAM LPARAM");
        const UINT message = MessageId(args[1]);
        const WPARAM wParam = static_cast<WPARAM>(AnyNumber(args[2], "wparam"));
        const LPARAM lParam = static_cast<LPARAM>(AnyNumber(args[3], "lparam"));
        if (name == L"notify") {  // returns at once; the handler may open a menu or a box
            if (!SendNotifyMessageW(Main(), message, wParam, lParam)) Fail("SendNotifyMessage failed");
            return "{}";
        }
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(Main(), message, wParam, lParam, SMTO_NORMAL, kMessageTimeout, &result))
            Fail("the program does not answer");
        return "{\"result\":" + std::to_string(static_cast<LONG_PTR>(result)) + "}";
    }
    if (name == L"wait-hidden") {  // wait-hidden TIMEOUT: until the main window is hidden
        Need(args, 1, "wait-hidden TIMEOUT");
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(Number(args[1], "timeout"));
        while (IsWindowVisible(Main())) {
            if (static_cast<LONG>(GetTickCount() - deadline) > 0) Fail("the main window stayed visible");
            Sleep(20);
        }
        return "{}";
    }
    if (name == L"tray") {  // the shell's icons, and whether one is the program's icon 155
        bool ours = false;
        if ((g_main && IsWindow(g_main)) || FindMain()) {
            NOTIFYICONDATAW record = ProgramIcon();  // NIM_MODIFY with no flags only asks
            ours = Shell_NotifyIconW(NIM_MODIFY, &record) != FALSE;
        }
        return "{\"icons\":" + std::to_string(TrayIconCount()) + ",\"ours\":" + (ours ? "true" : "false") + "}";
    }
    if (name == L"tray-delete") {  // the program's icon 155 goes, as when the shell restarts
        NOTIFYICONDATAW record = ProgramIcon();
        return std::string("{\"deleted\":") + (Shell_NotifyIconW(NIM_DELETE, &record) ? "true" : "false") + "}";
    }
    if (name == L"menu") {  // menu TIMEOUT [ITEM...]: the program's popup menu, compared with one of ITEMs
        if (args.size() < 2) Fail("usage: menu TIMEOUT [ITEM...]");
        if (!g_pid) Main();
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(Number(args[1], "timeout"));
        HWND menu = nullptr;
        while (!(menu = ProcessWindow(g_pid, L"#32768", nullptr))) {
            if (static_cast<LONG>(GetTickCount() - deadline) > 0) return "{\"open\":false}";
            Sleep(20);
        }
        SyncOrFail();  // the menu loop has run: the menu is drawn
        RECT rect{};
        GetWindowRect(menu, &rect);
        std::string out = "{\"open\":true,\"rect\":[" + std::to_string(rect.left) + "," + std::to_string(rect.top) +
                          "," + std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "]";
        if (args.size() > 2) {
            const Pixels program = Grab(rect);
            const Pixels reference =
                ReferenceMenu(std::vector<std::wstring>(args.begin() + 2, args.end()), POINT{rect.left, rect.top});
            const bool same = program.width == reference.width && program.height == reference.height &&
                              program.data == reference.data;
            out += ",\"same\":" + std::string(same ? "true" : "false") + ",\"reference\":[" +
                   std::to_string(reference.width) + "," + std::to_string(reference.height) + "]";
        }
        return out + "}";
    }
    if (name == L"regget") {  // regget HKCU|HKLM KEY NAME: a registry value's type and bytes
        Need(args, 3, "regget HKCU|HKLM KEY NAME");
        scoped::RegistryKey key = registry::OpenKey(RootKey(args[1]), args[2].c_str(), KEY_READ);
        if (!key) return "{\"exists\":false}";
        DWORD type = 0;
        DWORD size = 0;
        LONG rc = RegQueryValueExW(key.Get(), args[3].c_str(), nullptr, &type, nullptr, &size);
        std::vector<BYTE> data(size + sizeof(wchar_t), 0);
        if (rc == ERROR_SUCCESS) rc = RegQueryValueExW(key.Get(), args[3].c_str(), nullptr, &type, data.data(), &size);
        key.Reset();
        if (rc != ERROR_SUCCESS) return "{\"exists\":false}";
        std::string out = "{\"exists\":true,\"type\":" + std::to_string(type) + ",\"hex\":\"" + HexOf(data.data(), size) + "\"";
        if (type == REG_SZ) out += ",\"text\":" + Json(std::wstring(reinterpret_cast<const wchar_t*>(data.data())));
        return out + "}";
    }
    if (name == L"regput") {  // regput HKCU|HKLM KEY NAME sz|bin DATA (bin: hex digits)
        Need(args, 5, "regput HKCU|HKLM KEY NAME sz|bin DATA");
        std::vector<BYTE> data;
        DWORD type = REG_SZ;
        if (args[4] == L"sz") {
            const BYTE* first = reinterpret_cast<const BYTE*>(args[5].c_str());
            data.assign(first, first + (args[5].size() + 1) * sizeof(wchar_t));
        } else if (args[4] == L"bin") {
            type = REG_BINARY;
            data = BytesOf(args[5]);
        } else {
            Fail("unknown value type " + Utf8(args[4]));
        }
        scoped::RegistryKey key = registry::CreateKey(RootKey(args[1]), args[2].c_str(), KEY_WRITE);
        if (!key) Fail("cannot create the registry key");
        const LONG rc =
            RegSetValueExW(key.Get(), args[3].c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
        key.Reset();
        if (rc != ERROR_SUCCESS) Fail("cannot set the registry value");
        return "{}";
    }
    if (name == L"regdel") {  // regdel HKCU|HKLM KEY NAME
        Need(args, 3, "regdel HKCU|HKLM KEY NAME");
        const scoped::RegistryKey key = registry::OpenKey(RootKey(args[1]), args[2].c_str(), KEY_SET_VALUE);
        if (!key) return "{}";
        RegDeleteValueW(key.Get(), args[3].c_str());
        return "{}";
    }
    if (name == L"record") {  // record FILE ARG...: appends the arguments as one line (a stand-in program)
        if (args.size() < 2) Fail("usage: record FILE ARG...");
        std::wstring line;
        for (size_t i = 2; i < args.size(); ++i) line += (i > 2 ? L"\t" : L"") + args[i];
        const std::string bytes = Utf8(line) + "\n";
        const scoped::KernelHandle file(CreateFileW(args[1].c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) Fail("cannot open " + Utf8(args[1]));
        DWORD written = 0;
        WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        return "{}";
    }
    Fail("unknown command " + Utf8(name));
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<Args> commands(1);
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L";") {
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[i]);
        }
    }
    for (const Args& command : commands) {
        if (command.empty()) continue;
        try {
            Emit(Run(command));
        } catch (const Failure& failure) {
            Emit("{\"error\":" + Json(failure.message) + ",\"command\":" + Json(command[0]) + "}");
            return 1;
        }
    }
    return 0;
}
