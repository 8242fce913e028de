// html-demo MAIN_PAGE [TICKER_PAGE]: a window with a large view showing
// MAIN_PAGE and, under it, a narrow ticker view showing TICKER_PAGE with
// frames laid over its edges as in the main window. F5 navigates both again
// (the files are read anew). Clicked links are printed on standard output
// instead of being opened.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "html/HtmlView.h"

namespace {

const int kMainId = 1040;
const int kTickerId = 1074;
const int kTickerTop = 2, kTickerRight = 3, kTickerBottom = 4;

std::string g_mainPage;
std::string g_tickerPage;
HWND g_main = nullptr;
HWND g_ticker = nullptr;
HWND g_frames[3] = {};

void PrintLink(const char* address) {
    std::printf("link %s\n", address);
    std::fflush(stdout);
}

void NavigateAll() {
    if (!g_mainPage.empty()) html::HtmlView::Navigate(g_main, g_mainPage.c_str());
    if (!g_tickerPage.empty()) html::HtmlView::Navigate(g_ticker, g_tickerPage.c_str());
}

void LayOutChildren(HWND window) {
    RECT client;
    ::GetClientRect(window, &client);
    const int width = client.right - 16;
    const int tickerTop = client.bottom - 56;
    ::MoveWindow(g_main, 8, 8, width, tickerTop - 16, TRUE);
    // The ticker is 42 px high; the frames leave a strip of about 16 px open,
    // and cover its right end.
    ::MoveWindow(g_ticker, 8, tickerTop + 2, width, 42, TRUE);
    ::MoveWindow(g_frames[0], 0, tickerTop, client.right, 18, TRUE);
    ::MoveWindow(g_frames[1], 8 + width - 30, tickerTop + 18, client.right - width + 22, 20, TRUE);
    ::MoveWindow(g_frames[2], 0, tickerTop + 36, client.right, client.bottom - tickerTop - 36, TRUE);
    for (HWND frame : g_frames) ::SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const HINSTANCE instance = reinterpret_cast<LPCREATESTRUCTA>(lParam)->hInstance;
            RECT none = {0, 0, 0, 0};
            g_main = html::HtmlView::Create(hwnd, kMainId, none, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER);
            g_ticker = html::HtmlView::Create(hwnd, kTickerId, none, WS_CHILD | WS_VISIBLE);
            const int ids[3] = {kTickerTop, kTickerRight, kTickerBottom};
            const char* texts[3] = {"  热门关键字", "", ""};
            for (int i = 0; i < 3; ++i)
                g_frames[i] = ::CreateWindowExA(0, "STATIC", texts[i], WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, hwnd,
                                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids[i])), instance, nullptr);
            ::SendMessageA(g_frames[0], WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
            return 0;
        }
        case WM_SIZE:
            LayOutChildren(hwnd);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    if (__argc < 2) {
        ::MessageBoxA(nullptr, "usage: html-demo MAIN_PAGE [TICKER_PAGE]", "html-demo", MB_OK);
        return 2;
    }
    g_mainPage = __argv[1];
    if (__argc > 2) g_tickerPage = __argv[2];
    html::HtmlView::SetLinkOpener(&PrintLink);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &FrameProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "VantrelHtmlDemo";
    ::RegisterClassA(&windowClass);
    const HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, "html-demo", WS_OVERLAPPEDWINDOW, 0, 0, 800,
                                          600, nullptr, nullptr, instance, nullptr);
    ::ShowWindow(window, show);
    NavigateAll();
    ::SetFocus(g_main);
    std::printf("ready\n");
    std::fflush(stdout);

    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_F5) NavigateAll();
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
