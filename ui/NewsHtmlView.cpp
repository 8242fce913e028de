#include "ui/NewsHtmlView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/HtmlText.h"

namespace {

const char kClassName[] = "CNewsHtmlView";
// lParam: the zero-terminated address.
const UINT kNavigateMessage = WM_USER + 1;
const int kMargin = 4;

struct PaneState {
    HFONT font = nullptr;
    std::vector<std::wstring> paragraphs;
    std::vector<std::wstring> lines;  // the paragraphs wrapped to the width
    int top = 0;                      // first line shown
    int lineHeight = 16;
    bool singleLine = false;
    bool inLayout = false;
};

PaneState* State(HWND hwnd) { return reinterpret_cast<PaneState*>(::GetWindowLongPtrA(hwnd, 0)); }

std::wstring ToWide(const CString& text) {
    if (text.IsEmpty()) return std::wstring();
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.GetLength(), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.GetLength(), &wide[0], length);
    return wide;
}

bool ReadWholeFile(const CString& path, CString* data) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        data->Append(buffer, static_cast<int>(got));
    }
    ::CloseHandle(file);
    return ok;
}

void Load(PaneState* state, const CString& address) {
    state->paragraphs.clear();
    CString page;
    if (!ReadWholeFile(address, &page)) {
        state->paragraphs.push_back(ToWide("无法显示网页"));
        state->paragraphs.push_back(ToWide(address));
        return;
    }
    for (const CString& paragraph : HtmlToParagraphs(page)) state->paragraphs.push_back(ToWide(paragraph));
}

int PageLines(HWND hwnd, const PaneState* state) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    return std::max(1, static_cast<int>(client.bottom - 2 * kMargin) / state->lineHeight);
}

int LastTop(HWND hwnd, const PaneState* state) {
    return std::max(0, static_cast<int>(state->lines.size()) - PageLines(hwnd, state));
}

void UpdateScrollBar(HWND hwnd, const PaneState* state) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max(0, static_cast<int>(state->lines.size()) - 1);
    info.nPage = static_cast<UINT>(PageLines(hwnd, state));
    info.nPos = state->top;
    ::SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void Wrap(HDC dc, const std::wstring& paragraph, int width, std::vector<std::wstring>* lines) {
    size_t start = 0;
    while (start < paragraph.size()) {
        int fit = 0;
        SIZE size;
        ::GetTextExtentExPointW(dc, paragraph.data() + start, static_cast<int>(paragraph.size() - start), width, &fit,
                                nullptr, &size);
        size_t end = start + static_cast<size_t>(std::max(fit, 1));
        if (end < paragraph.size()) {
            // Latin words break at a blank; Chinese text anywhere.
            const size_t blank = paragraph.rfind(L' ', end);
            if (blank != std::wstring::npos && blank > start) end = blank + 1;
        }
        lines->push_back(paragraph.substr(start, end - start));
        start = end;
        while (start < paragraph.size() && paragraph[start] == L' ') ++start;
    }
}

void Layout(HWND hwnd, PaneState* state) {
    if (state->inLayout) return;
    state->inLayout = true;
    const HDC dc = ::GetDC(hwnd);
    const HGDIOBJ oldFont = state->font ? ::SelectObject(dc, state->font) : nullptr;
    TEXTMETRICW metrics;
    ::GetTextMetricsW(dc, &metrics);
    state->lineHeight = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));

    RECT client;
    ::GetClientRect(hwnd, &client);
    state->lines.clear();
    state->singleLine = client.bottom < 4 * state->lineHeight;
    if (state->singleLine) {
        ::ShowScrollBar(hwnd, SB_VERT, FALSE);
        std::wstring line;
        for (const std::wstring& paragraph : state->paragraphs) {
            if (!line.empty()) line += L"    ";
            line += paragraph;
        }
        state->lines.push_back(line);
        state->top = 0;
    } else {
        // The bar stays (disabled when everything fits), so the width the
        // text is wrapped to does not change with the page.
        ::ShowScrollBar(hwnd, SB_VERT, TRUE);
        ::GetClientRect(hwnd, &client);
        const int width = std::max(1, static_cast<int>(client.right) - 2 * kMargin);
        for (const std::wstring& paragraph : state->paragraphs) Wrap(dc, paragraph, width, &state->lines);
        state->top = std::min(state->top, LastTop(hwnd, state));
        UpdateScrollBar(hwnd, state);
    }
    if (oldFont) ::SelectObject(dc, oldFont);
    ::ReleaseDC(hwnd, dc);
    state->inLayout = false;
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

void ScrollTo(HWND hwnd, PaneState* state, int top) {
    if (state->singleLine) return;
    top = std::max(0, std::min(top, LastTop(hwnd, state)));
    if (top == state->top) return;
    state->top = top;
    UpdateScrollBar(hwnd, state);
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

// The part of the client area that no sibling above the pane covers (the
// main window lays frame statics over the ticker's edges).
RECT UncoveredRect(HWND hwnd) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    const HRGN visible = ::CreateRectRgnIndirect(&client);
    for (HWND above = ::GetWindow(hwnd, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
        if (!::IsWindowVisible(above)) continue;
        RECT cover;
        ::GetWindowRect(above, &cover);
        ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&cover), 2);
        const HRGN coverRegion = ::CreateRectRgnIndirect(&cover);
        ::CombineRgn(visible, visible, coverRegion, RGN_DIFF);
        ::DeleteObject(coverRegion);
    }
    RECT box;
    if (::GetRgnBox(visible, &box) == NULLREGION) box = client;
    ::DeleteObject(visible);
    return box;
}

void Paint(HWND hwnd, const PaneState* state) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(hwnd, &paint);
    RECT client;
    ::GetClientRect(hwnd, &client);
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (!state->singleLine) ::FrameRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    const HGDIOBJ oldFont = state->font ? ::SelectObject(dc, state->font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    if (state->singleLine) {
        const std::wstring& line = state->lines.empty() ? std::wstring() : state->lines.front();
        const RECT shown = UncoveredRect(hwnd);
        const int y = (static_cast<int>(shown.top + shown.bottom) - state->lineHeight) / 2;
        ::TextOutW(dc, kMargin, y, line.c_str(), static_cast<int>(line.size()));
    } else {
        int y = kMargin;
        for (size_t i = static_cast<size_t>(state->top); i < state->lines.size() && y < client.bottom; ++i) {
            const std::wstring& line = state->lines[i];
            ::TextOutW(dc, kMargin, y, line.c_str(), static_cast<int>(line.size()));
            y += state->lineHeight;
        }
    }
    if (oldFont) ::SelectObject(dc, oldFont);
    ::EndPaint(hwnd, &paint);
}

void OnVScroll(HWND hwnd, PaneState* state, WPARAM wParam) {
    const int page = PageLines(hwnd, state);
    switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(hwnd, state, state->top - 1); break;
        case SB_LINEDOWN: ScrollTo(hwnd, state, state->top + 1); break;
        case SB_PAGEUP: ScrollTo(hwnd, state, state->top - page); break;
        case SB_PAGEDOWN: ScrollTo(hwnd, state, state->top + page); break;
        case SB_TOP: ScrollTo(hwnd, state, 0); break;
        case SB_BOTTOM: ScrollTo(hwnd, state, LastTop(hwnd, state)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            ::GetScrollInfo(hwnd, SB_VERT, &info);
            ScrollTo(hwnd, state, info.nTrackPos);
            break;
        }
        default: break;
    }
}

LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new PaneState));
        // Siblings raised above the pane stay visible when it repaints.
        ::SetWindowLongPtrA(hwnd, GWL_STYLE, ::GetWindowLongPtrA(hwnd, GWL_STYLE) | WS_CLIPSIBLINGS);
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    PaneState* state = State(hwnd);
    if (!state) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCDESTROY:
            ::SetWindowLongPtrA(hwnd, 0, 0);
            delete state;
            break;
        case kNavigateMessage: {
            const CString address(reinterpret_cast<const char*>(lParam));
            ::DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(address.c_str()));
            Load(state, address);
            state->top = 0;
            Layout(hwnd, state);
            return 0;
        }
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            Layout(hwnd, state);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        case WM_SIZE:
            Layout(hwnd, state);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills the whole client area
        case WM_PAINT:
            Paint(hwnd, state);
            return 0;
        case WM_VSCROLL:
            OnVScroll(hwnd, state, wParam);
            return 0;
        case WM_MOUSEWHEEL:
            ScrollTo(hwnd, state, state->top - GET_WHEEL_DELTA_WPARAM(wParam) * 3 / WHEEL_DELTA);
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_UP: OnVScroll(hwnd, state, SB_LINEUP); return 0;
                case VK_DOWN: OnVScroll(hwnd, state, SB_LINEDOWN); return 0;
                case VK_PRIOR: OnVScroll(hwnd, state, SB_PAGEUP); return 0;
                case VK_NEXT: OnVScroll(hwnd, state, SB_PAGEDOWN); return 0;
                case VK_HOME: OnVScroll(hwnd, state, SB_TOP); return 0;
                case VK_END: OnVScroll(hwnd, state, SB_BOTTOM); return 0;
                default: break;
            }
            break;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
            ::SetFocus(hwnd);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

bool CNewsHtmlView::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &PaneProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return ::RegisterClassA(&windowClass) != 0;
}

void CNewsHtmlView::Navigate(const CString& address) {
    SendMessage(kNavigateMessage, 0, reinterpret_cast<LPARAM>(address.c_str()));
}
