// html-view-load FILE: how long the built-in HTML view takes to show a large
// page file (over 1 MB, which the view lays out in the background), for
// tools/bench-view.py. Creates a hidden view, navigates it to FILE (which
// shows the page's first screens) and runs the message loop until the whole
// page is in the view (it arrives from its background layout as the view's
// registered page-ready message). Prints one line:
//   first_ms=<navigate to the first screens shown> whole_ms=<navigate to
//   the whole page shown> longest_message_ms=<longest the window's thread
//   was busy with one message> peak_mib=<peak working set>
//   baseline_mib=<peak working set before the navigation>
//   private_mib=<peak private memory> private_baseline_mib=<the same before>
// Private memory is what the view allocates; the working set also counts
// the system's own pages the process touches.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>

#include "html/HtmlPageLoad.h"
#include "html/HtmlView.h"

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: html-view-load FILE [EARLIER_FILE]\n");
        return 2;
    }
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA frameClass = {};
    frameClass.lpfnWndProc = &::DefWindowProcA;
    frameClass.hInstance = instance;
    frameClass.lpszClassName = "HtmlViewLoad";
    ::RegisterClassA(&frameClass);
    const HWND frame = ::CreateWindowExA(0, "HtmlViewLoad", "html-view-load", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                         nullptr, nullptr, instance, nullptr);
    const RECT rect = {0, 0, 600, 400};  // about the main pane's size
    const HWND view = html::HtmlView::Create(frame, 1, rect, WS_CHILD | WS_VISIBLE);
    if (!view) return 1;
    const UINT pageReady = html::PageReadyMessage();
    // A view that has shown a page before knows its fonts and most of
    // their characters' widths, as the program's panes do after start-up.
    if (argc == 3) {
        html::HtmlView::Navigate(view, argv[2]);
        // A large earlier page comes whole from the background.
        bool waiting = html::PageFileSize(argv[2]) > html::kForegroundBytes;
        const DWORD deadline = ::GetTickCount() + 60000;
        MSG message;
        while (waiting && ::GetTickCount() < deadline && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
            ::DispatchMessageA(&message);
            waiting = message.message != pageReady;
        }
    }

    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    const SIZE_T baseline = memory.PeakWorkingSetSize;
    const SIZE_T privateBaseline = memory.PeakPagefileUsage;

    LARGE_INTEGER start, before, after;
    ::QueryPerformanceCounter(&start);
    html::HtmlView::Navigate(view, argv[1]);
    ::QueryPerformanceCounter(&after);
    double longest = Milliseconds(start, after);
    // A large page's first screens are in the view when Navigate returns
    // (the page has a height to scroll); the whole page comes from its
    // background layout as the view's page-ready message.
    SCROLLINFO scroll = {};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_RANGE;
    const bool firstShown = ::GetScrollInfo(view, SB_VERT, &scroll) && scroll.nMax > 0;
    LARGE_INTEGER first = after, whole = after;
    bool waiting = true;
    const DWORD deadline = ::GetTickCount() + 60000;
    while (waiting && ::GetTickCount() < deadline) {
        MSG message;
        if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        ::QueryPerformanceCounter(&before);
        ::DispatchMessageA(&message);
        ::QueryPerformanceCounter(&after);
        longest = std::max(longest, Milliseconds(before, after));
        if (message.message == pageReady) {
            whole = after;
            waiting = false;
        }
    }
    if (!firstShown) first = whole;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    const double mebibyte = 1024.0 * 1024.0;
    std::printf(
        "first_ms=%.1f whole_ms=%.1f longest_message_ms=%.1f peak_mib=%.1f baseline_mib=%.1f private_mib=%.1f "
        "private_baseline_mib=%.1f%s\n",
        Milliseconds(start, first), Milliseconds(start, whole), longest,
        static_cast<double>(memory.PeakWorkingSetSize) / mebibyte, static_cast<double>(baseline) / mebibyte,
        static_cast<double>(memory.PeakPagefileUsage) / mebibyte, static_cast<double>(privateBaseline) / mebibyte,
        waiting ? " (never shown)" : "");
    ::DestroyWindow(frame);
    return waiting ? 1 : 0;
}
