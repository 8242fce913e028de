// html-view-check: drives the built-in HTML view window through its messages
// and checks what a user would meet: the window text, which links a click
// opens (never a local one), the hand cursor over links, reloading a
// rewritten file, a missing file, a large page shown from its start while
// the rest is laid out, and the marquee that moves by its scroll
// amount each step, stops under the mouse and goes on when the mouse leaves,
// a large page that the memory cannot hold, and the characters GBK lacks
// that a page names with references drawn as themselves, not as '?'. The marquee's steps are
// sent as timer messages, so nothing depends on time.
// Needs an X display under Wine; exits 0 when every check holds.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/File.h"
#include "base/win32/ScopedHandles.h"
#include "tests/support/RefusedAllocations.h"
#include "html/HtmlFonts.h"
#include "html/HtmlPageLoad.h"
#include "html/HtmlView.h"

namespace {

int g_failures = 0;
std::vector<std::string> g_opened;

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++g_failures;
}

void Record(const char* address) { g_opened.push_back(address); }

void WritePage(const std::string& path, const std::string& bytes) {
    CString error;
    const bool written = WriteWholeFile(CString(path), CString(bytes), &error);
    Check(written, ("the page file " + path + " is written" + (written ? "" : ": " + error.str())).c_str());
}

void Click(HWND view, int x, int y) {
    ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Clicks every point of a grid over the view; returns the addresses opened.
std::set<std::string> ClickEverywhere(HWND view, int step) {
    RECT client;
    ::GetClientRect(view, &client);
    g_opened.clear();
    for (int y = 0; y < client.bottom; y += step)
        for (int x = 0; x < client.right; x += step) Click(view, x, y);
    return std::set<std::string>(g_opened.begin(), g_opened.end());
}

// The first point of a grid where a click opens something, or {-1, -1}.
POINT FirstLinkPoint(HWND view, int step) {
    RECT client;
    ::GetClientRect(view, &client);
    for (int y = 0; y < client.bottom; y += step) {
        for (int x = 0; x < client.right; x += step) {
            g_opened.clear();
            Click(view, x, y);
            if (!g_opened.empty()) return POINT{x, y};
        }
    }
    return POINT{-1, -1};
}

// The leftmost x on row y where a click opens something, or -1.
int LeftmostLinkX(HWND view, int y) {
    RECT client;
    ::GetClientRect(view, &client);
    for (int x = 0; x < client.right; ++x) {
        g_opened.clear();
        Click(view, x, y);
        if (!g_opened.empty()) return x;
    }
    return -1;
}

// The numbers of links "http://n.example/N.htm", in order.
std::vector<int> LinkNumbers(const std::set<std::string>& links) {
    std::vector<int> numbers;
    const std::string prefix = "http://n.example/";
    for (const std::string& link : links)
        if (link.compare(0, prefix.size(), prefix) == 0) numbers.push_back(std::atoi(link.c_str() + prefix.size()));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

HCURSOR CursorAt(HWND view, int x, int y) {
    POINT point = {x, y};
    ::ClientToScreen(view, &point);
    ::SetCursorPos(point.x, point.y);
    ::SendMessageA(view, WM_SETCURSOR, reinterpret_cast<WPARAM>(view), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
}

// Runs the thread's messages until a background layout's page has been
// shown; false when none comes within 30 seconds.
bool DispatchUntilPageReady() {
    const UINT pageReady = html::PageReadyMessage();
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 30000) {
        MSG message;
        if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageA(&message);
            if (message.message == pageReady) return true;
        } else {
            ::Sleep(5);
        }
    }
    return false;
}

// The view's client area as the screen shows it, after a paint.
std::vector<uint32_t> Capture(HWND view, int width, int height) {
    ::InvalidateRect(view, nullptr, FALSE);
    ::UpdateWindow(view);
    const scoped::WindowDC window(view);
    const HDC screen = window.Get();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const scoped::Bitmap bitmap(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    {
        const scoped::MemoryDC memory(screen);
        const scoped::SelectedObject selected(memory.Get(), bitmap.Get());
        ::BitBlt(memory.Get(), 0, 0, width, height, screen, 0, 0, SRCCOPY);
    }
    ::GdiFlush();
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> out(pixels, pixels + static_cast<size_t>(width) * height);
    for (uint32_t& pixel : out) pixel &= 0xFFFFFF;
    return out;
}

// What the measurer draws for each text on its own line from the page's
// top left, black on white, as the view lays a page of one line each out.
std::vector<uint32_t> Expected(int width, int height, const std::vector<std::wstring>& lines) {
    html::GdiMeasurer measurer;
    const html::TextStyle style;
    int ascent = 0, descent = 0;
    measurer.Metrics(style, &ascent, &descent);
    const scoped::WindowDC screen(nullptr);
    const scoped::MemoryDC memory(screen.Get());
    const scoped::Bitmap bitmap(::CreateCompatibleBitmap(screen.Get(), width, height));
    const scoped::SelectedObject selected(memory.Get(), bitmap.Get());
    const RECT all = {0, 0, width, height};
    ::FillRect(memory.Get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(memory.Get(), TRANSPARENT);
    ::SetTextAlign(memory.Get(), TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    const int margin = html::LayoutOptions().margin;
    for (size_t i = 0; i < lines.size(); ++i)
        measurer.Draw(memory.Get(), margin, margin + static_cast<int>(i) * (ascent + descent) + ascent, style, lines[i]);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    ::GetDIBits(memory.Get(), bitmap.Get(), 0, height, out.data(), &info, DIB_RGB_COLORS);
    for (uint32_t& pixel : out) pixel &= 0xFFFFFF;
    return out;
}

// The pixels of rows [top, bottom) that are not white.
size_t InkIn(const std::vector<uint32_t>& pixels, int width, int top, int bottom) {
    size_t ink = 0;
    for (size_t i = static_cast<size_t>(top) * width; i < static_cast<size_t>(bottom) * width && i < pixels.size(); ++i)
        if (pixels[i] != 0xFFFFFF) ++ink;
    return ink;
}

std::string WindowText(HWND window) {
    char text[MAX_PATH] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

}  // namespace

int main() {
    Check(::GetACP() == 936, "the ANSI code page is 936 (run with LC_ALL=zh_CN.UTF-8)");
    char directory[MAX_PATH];
    ::GetTempPathA(sizeof directory, directory);
    const std::string page = std::string(directory) + "html-view-check.html";
    const std::string ticker = std::string(directory) + "html-view-check-ticker.html";
    html::HtmlView::SetLinkOpener(&Record);

    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA frameClass = {};
    frameClass.lpfnWndProc = &::DefWindowProcA;
    frameClass.hInstance = instance;
    frameClass.lpszClassName = "HtmlViewCheck";
    ::RegisterClassA(&frameClass);
    const HWND frame = ::CreateWindowExA(0, "HtmlViewCheck", "html-view-check", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                         0, 500, 400, nullptr, nullptr, instance, nullptr);
    const RECT rect = {0, 0, 400, 300};
    const HWND view = html::HtmlView::Create(frame, 1, rect, WS_CHILD | WS_VISIBLE);
    Check(view != nullptr, "the view is created");
    if (!view) return 1;

    // A page with a web link and a local one (the headline page's shape).
    WritePage(page,
              "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>"
              "<a href=\"http://n.example/1.htm\" target=\"_blank\">标题一</a> <span>新华网 14:27</span></li><p>"
              "<a href=\"file:///C:/windows/notepad.exe\">本地程序</a><p>"
              "<a href=\"calc.exe\">计算器</a><p>");
    html::HtmlView::Navigate(view, page.c_str());
    Check(WindowText(view) == page, "the window text is the address navigated to");
    const std::set<std::string> opened = ClickEverywhere(view, 3);
    Check(opened == std::set<std::string>{"http://n.example/1.htm"}, "clicks open the web link and nothing local");
    const POINT link = FirstLinkPoint(view, 3);
    Check(link.x >= 0, "the web link can be clicked");
    const HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND);
    const HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
    Check(CursorAt(view, link.x, link.y) == hand, "the cursor is a hand over a link");
    Check(CursorAt(view, 2, 2) == arrow, "the cursor is an arrow elsewhere");

    // The same address again after the file was rewritten: the new page.
    WritePage(page, "<a href=\"https://other.example/\">另一条</a>");
    html::HtmlView::Navigate(view, page.c_str());
    Check(ClickEverywhere(view, 3) == std::set<std::string>{"https://other.example/"},
          "navigating to the same address again reads the file again");

    // A missing file: an empty page, the address still kept.
    const std::string missing = std::string(directory) + "html-view-check-missing.html";
    ::DeleteFileA(missing.c_str());
    html::HtmlView::Navigate(view, missing.c_str());
    Check(WindowText(view) == missing && ClickEverywhere(view, 5).empty(), "a missing file shows an empty page");

    // A large headline page is laid out in the background: its first
    // screens come first, with the pointer saying that more is coming, then
    // the whole page, where the reader was; the window keeps taking
    // messages, and once the page has come every link is there, the last
    // one at the bottom.
    {
        const int kLinks = 30000;
        std::string big = "<p><font size=\"3\" color=\"red\">目前最新闻</font></p>";
        for (int i = 0; i < kLinks; ++i)
            big += "<a href=\"http://n.example/" + std::to_string(i) + ".htm\" target=\"_blank\">标题" +
                   std::to_string(i) + "</a> <span>新华网 14:27</span></li><p>";
        const std::string last = "http://n.example/" + std::to_string(kLinks - 1) + ".htm";
        WritePage(page, big);
        html::HtmlView::Navigate(view, page.c_str());
        // The whole page arrives as a posted message, which is left in the
        // queue until the checks of its start are done.
        Check(ClickEverywhere(view, 4).count("http://n.example/0.htm") == 1,
              "a large page's first screens are shown at once, from its first link");
        ::SendMessageA(view, WM_KEYDOWN, VK_END, 0);
        const std::set<std::string> end = ClickEverywhere(view, 4);
        Check(!end.empty() && LinkNumbers(end).back() < 1000, "only its first screens are there before the whole");
        Check(CursorAt(view, 2, 2) == ::LoadCursor(nullptr, IDC_APPSTARTING),
              "the pointer shows that the page is still being laid out");
        ::SendMessageA(view, WM_KEYDOWN, VK_HOME, 0);
        ::SendMessageA(view, WM_KEYDOWN, VK_NEXT, 0);
        const std::set<std::string> scrolled = ClickEverywhere(view, 4);
        Check(!scrolled.empty() && scrolled.count("http://n.example/0.htm") == 0,
              "the reader can scroll through the first screens");

        const bool whole = DispatchUntilPageReady();
        Check(whole && ClickEverywhere(view, 4) == scrolled,
              "the whole page replaces its start where the reader was");
        Check(CursorAt(view, 2, 2) == arrow, "and the pointer is an arrow again");
        ::SendMessageA(view, WM_KEYDOWN, VK_END, 0);
        Check(ClickEverywhere(view, 4).count(last) == 1, "a page of 30,000 links is shown whole, its last link at the bottom");
        ::SendMessageA(view, WM_KEYDOWN, VK_HOME, 0);
        Check(ClickEverywhere(view, 4).count("http://n.example/0.htm") == 1, "and its first link at the top");
    }

    // A page that the memory left cannot hold (here: no block of 2 MiB, where
    // the 3 MB page's model needs several) shows its start with the notice
    // instead, and the view goes on; so does a new width whose layout the
    // memory cannot hold.
    {
        const size_t kRefused = 2 * 1024 * 1024;
        const std::shared_ptr<const html::Document> whole = html::LoadDocument(page);
        RefuseAllocationsFrom(kRefused);
        const std::shared_ptr<const html::Document> start = html::LoadDocument(page);
        RefuseAllocationsFrom(SIZE_MAX);
        Check(start->truncated && start->links.size() > 10 && start->links.size() < 1000 &&
                  start->links[0] == "http://n.example/0.htm",
              "a page that the memory cannot hold is read as far as its first screens");
        Check(!start->items.empty() && start->TextOf(start->items.back()) == html::kCutNotice,
              "and ends with the notice that the rest was left out");

        html::PageRequest relayout;
        relayout.path = page;
        relayout.document = whole;
        relayout.options.width = 300;
        html::GdiMeasurer measurer;
        RefuseAllocationsFrom(kRefused / 4);  // the whole page's lines need more than this
        const html::LaidOutPage laidOut = html::MakePage(relayout, measurer);
        RefuseAllocationsFrom(SIZE_MAX);
        Check(laidOut.document != whole && !laidOut.layout.lines.empty() && !laidOut.document->links.empty() &&
                  laidOut.document->links[0] == "http://n.example/0.htm" &&
                  laidOut.document->TextOf(laidOut.document->items.back()) == html::kCutNotice,
              "a layout that the memory cannot hold gives the page's start with the notice");

        RefuseAllocationsFrom(kRefused);
        html::HtmlView::Navigate(view, page.c_str());
        const bool ready = DispatchUntilPageReady();
        RefuseAllocationsFrom(SIZE_MAX);
        Check(ready && CursorAt(view, 2, 2) == arrow, "the view shows it in place of the whole page and waits no more");
        ::SendMessageA(view, WM_KEYDOWN, VK_END, 0);
        const std::set<std::string> end = ClickEverywhere(view, 4);
        Check(!end.empty() && LinkNumbers(end).back() < 1000, "its end is the start's last links, then the notice");
        ::SendMessageA(view, WM_KEYDOWN, VK_HOME, 0);
        Check(ClickEverywhere(view, 4).count("http://n.example/0.htm") == 1, "and its first link is at the top");

        // The whole page shown, then a new width whose layout the memory
        // cannot hold: the view reads the start of the file it shows.
        html::HtmlView::Navigate(view, page.c_str());
        const bool shown = DispatchUntilPageReady();
        RefuseAllocationsFrom(kRefused / 4);
        ::SetWindowPos(view, nullptr, 0, 0, 360, 300, SWP_NOMOVE | SWP_NOZORDER);
        const bool relaid = DispatchUntilPageReady();
        RefuseAllocationsFrom(SIZE_MAX);
        ::SendMessageA(view, WM_KEYDOWN, VK_END, 0);
        const std::set<std::string> relaidEnd = ClickEverywhere(view, 4);
        Check(shown && relaid && !relaidEnd.empty() && LinkNumbers(relaidEnd).back() < 1000,
              "a new width that the memory cannot hold shows the start of the page's file");
        ::SetWindowPos(view, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    }

    // A page file longer than the view reads: what fits is read in pieces,
    // up to its last whole tag, and ends with the notice.
    {
        std::string huge = "<a href=\"http://n.example/first\">first</a>";
        const std::string filler = "<b></b>\r\n";
        huge.reserve(html::kMaxPageBytes + 64);
        while (huge.size() < html::kMaxPageBytes - 3) huge += filler;
        huge.resize(html::kMaxPageBytes - 3);  // the limit falls inside a tag
        huge += "<a href=\"http://n.example/beyond\">beyond</a>";
        WritePage(page, huge);
        const std::shared_ptr<const html::Document> document = html::LoadDocument(page);
        const html::Document& read = *document;
        Check(read.truncated && read.links.size() == 1 && read.links[0] == "http://n.example/first",
              "a page file longer than 64 MiB is read up to the limit");
        Check(!read.items.empty() && read.TextOf(read.items.back()) == html::kCutNotice,
              "and ends with the notice that the rest was left out");
    }

    // Characters GBK lacks, named by references as page writers do: the
    // view draws each as the measurer draws its UTF-16 (a surrogate pair
    // beyond the BMP), where a page of '?' would differ.
    {
        ::SetWindowPos(view, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
        const std::vector<std::wstring> lines = {L"\xD55C\xAD6D", L"\x3042\x3094", L"\xD840\xDC00", L"\xD83D\xDE00", L"?"};
        WritePage(page, "&#54620;&#44397;<br>&#12354;&#12436;<br>&#131072;<br>&#128512;<br>?");
        html::HtmlView::Navigate(view, page.c_str());
        RECT client;
        ::GetClientRect(view, &client);
        const int width = static_cast<int>(client.right), clientHeight = static_cast<int>(client.bottom);
        const std::vector<uint32_t> shown = Capture(view, width, clientHeight);
        Check(shown == Expected(width, clientHeight, lines),
              "Korean, kana, an ideograph beyond the BMP and an emoji are drawn as their characters");
        html::GdiMeasurer measurer;
        int ascent = 0, descent = 0;
        measurer.Metrics(html::TextStyle(), &ascent, &descent);
        const int margin = html::LayoutOptions().margin, height = ascent + descent;
        bool inked = true;
        for (size_t i = 0; i < lines.size(); ++i)
            inked = inked && InkIn(shown, width, margin + static_cast<int>(i) * height, margin + static_cast<int>(i + 1) * height) > 0;
        Check(inked, "every line of them has ink");
        WritePage(page, "\?\?<br>\?\?<br>?<br>?<br>?");
        html::HtmlView::Navigate(view, page.c_str());
        const std::vector<uint32_t> questions = Capture(view, width, clientHeight);
        bool differs = true;
        for (size_t i = 0; i < 4; ++i) {
            const int top = margin + static_cast<int>(i) * height;
            differs = differs && !std::equal(shown.begin() + top * width, shown.begin() + (top + height) * width,
                                             questions.begin() + top * width);
        }
        Check(differs && questions == Expected(width, clientHeight, {L"??", L"??", L"?", L"?", L"?"}),
              "none of them is drawn as '?'");
    }

    // The ticker: one marquee line, 3 pixels a step.
    WritePage(ticker,
              "<marquee onmousemove=\"stop()\" onmouseout=\"start()\" scrollamount=3>"
              "<a href=\"http://hot.example/1\" target=\"_blank\"><font size=2 color=red>神舟七号</FONT></a>    "
              "<a href=\"http://hot.example/2\" target=\"_blank\"><font size=2 color=red>金融危机</FONT></a>    "
              "</marquee>");
    ::MoveWindow(view, 0, 0, 400, 30, TRUE);
    html::HtmlView::Navigate(view, ticker.c_str());
    const int row = 15;  // the line is centred in the view
    Check(LeftmostLinkX(view, row) == -1, "the marquee starts beyond the right edge");
    for (int i = 0; i < 50; ++i) ::SendMessageA(view, WM_TIMER, 1, 0);
    const int x1 = LeftmostLinkX(view, row);
    Check(x1 == 400 - 150, "after 50 steps the line has come in 150 pixels");
    ::SendMessageA(view, WM_TIMER, 1, 0);
    Check(LeftmostLinkX(view, row) == x1 - 3, "one step moves it 3 pixels left");
    ::SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(200, row));
    for (int i = 0; i < 5; ++i) ::SendMessageA(view, WM_TIMER, 1, 0);
    Check(LeftmostLinkX(view, row) == x1 - 3, "it stands still while the mouse is over it");
    ::SendMessageA(view, WM_MOUSELEAVE, 0, 0);
    ::SendMessageA(view, WM_TIMER, 1, 0);
    Check(LeftmostLinkX(view, row) == x1 - 6, "it moves on when the mouse has left");
    g_opened.clear();
    Click(view, x1 - 6 + 2, row);
    Check(g_opened == std::vector<std::string>{"http://hot.example/1"}, "a click on a keyword opens its link");

    ::DestroyWindow(frame);
    ::DeleteFileA(page.c_str());
    ::DeleteFileA(ticker.c_str());
    std::printf("%s\n", g_failures ? "FAILED" : "all checks passed");
    return g_failures ? 1 : 0;
}
