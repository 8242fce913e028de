#include "ui/html/HtmlView.h"

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/html/HtmlDocument.h"
#include "ui/html/HtmlLayout.h"

namespace html {

const char HtmlView::kClassName[] = "VantrelHtmlView";

namespace {

const UINT kNavigateMessage = WM_USER + 0x100;  // lParam: the zero-terminated path
const UINT_PTR kMarqueeTimer = 1;
const int kLineStep = 20;                       // pixels a scroll-bar arrow moves
// Pages up to this size (all but a large headline page) are read and laid
// out at once; larger ones in the background, so that the window goes on
// painting and taking input meanwhile.
const size_t kForegroundBytes = 1024 * 1024;
const size_t kForegroundItems = 20000;

HtmlView::LinkOpener g_linkOpener = nullptr;

// ---------------------------------------------------------------- fonts

// The faces text is drawn in, chosen once per process. The first is the main
// face: one that has the Chinese characters and the Latin ones, the usual
// Windows faces first, then the ones a Linux system with Wine offers (listed
// under their Chinese names in a Chinese locale), then any face for the
// GB2312 character set. The others draw the characters the main face lacks
// or draws empty (WenQuanYi Micro Hei has an empty degree-Celsius sign).
struct Face {
    std::wstring name;
    BYTE charset;
    // Per UTF-16 unit: 0 unknown, 1 drawn, 2 not. Filled in by the window's
    // thread and the background layouts alike.
    std::shared_ptr<std::atomic<unsigned char>[]> coverage;
};
std::vector<Face>* g_faces = nullptr;

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM lParam) {
    auto* faces = reinterpret_cast<std::vector<std::wstring>*>(lParam);
    if (font->lfFaceName[0] != L'@') faces->push_back(font->lfFaceName);  // '@': vertical variants
    return 1;
}

std::vector<std::wstring> EnumerateFaces(HDC dc, BYTE charset) {
    std::vector<std::wstring> faces;
    LOGFONTW query = {};
    query.lfCharSet = charset;
    ::EnumFontFamiliesExW(dc, &query, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

HFONT CreateFace(const Face& face, int pixels, bool bold, bool italic, bool underline) {
    return ::CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE, face.charset,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                         face.name.c_str());
}

// Whether the font selected into dc draws ch: it has a glyph, and the glyph
// has ink unless ch is a blank.
bool DrawsCharacter(HDC dc, wchar_t ch) {
    WORD glyph = 0;
    if (::GetGlyphIndicesW(dc, &ch, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != 1 || glyph == 0xFFFF) return false;
    if (ch == L' ' || ch == 0x3000 || ch == 0xA0 || ch < 0x20) return true;
    GLYPHMETRICS metrics;
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    const DWORD size = ::GetGlyphOutlineW(dc, ch, GGO_BITMAP, &metrics, 0, nullptr, &identity);
    return size != GDI_ERROR && size > 0;
}

bool DrawsAll(HDC dc, const Face& face, const wchar_t* sample) {
    const HFONT font = CreateFace(face, 16, false, false, false);
    if (!font) return false;
    const HGDIOBJ old = ::SelectObject(dc, font);
    bool all = true;
    for (const wchar_t* ch = sample; *ch && all; ++ch) all = DrawsCharacter(dc, *ch);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return all;
}

bool HasFace(const std::vector<std::wstring>& faces, const wchar_t* name, std::wstring* found) {
    for (const std::wstring& face : faces) {
        if (::lstrcmpiW(face.c_str(), name) == 0) {
            *found = face;
            return true;
        }
    }
    return false;
}

void ChooseFaces() {
    if (g_faces) return;
    g_faces = new std::vector<Face>();
    const HDC dc = ::GetDC(nullptr);
    const std::vector<std::wstring> chinese = EnumerateFaces(dc, GB2312_CHARSET);
    const std::vector<std::wstring> all = EnumerateFaces(dc, DEFAULT_CHARSET);

    static const wchar_t* const kMain[] = {
        L"SimSun", L"\u5B8B\u4F53", L"NSimSun", L"\u65B0\u5B8B\u4F53", L"Microsoft YaHei", L"\u5FAE\u8F6F\u96C5\u9ED1",
        L"SimHei", L"\u9ED1\u4F53", L"WenQuanYi Micro Hei", L"\u6587\u6CC9\u9A7F\u5FAE\u7C73\u9ED1",
        L"WenQuanYi Zen Hei", L"\u6587\u6CC9\u9A7F\u6B63\u9ED1", L"Noto Sans CJK SC", L"Source Han Sans SC",
        L"AR PL UMing CN",
    };
    std::vector<std::wstring> candidates;
    std::wstring name;
    for (const wchar_t* preferred : kMain)
        if (HasFace(chinese, preferred, &name)) candidates.push_back(name);
    candidates.insert(candidates.end(), chinese.begin(), chinese.end());
    Face main{L"", DEFAULT_CHARSET, {}};  // without a face the font mapper picks one
    for (const std::wstring& candidate : candidates) {
        const Face face{candidate, GB2312_CHARSET, {}};
        if (DrawsAll(dc, face, L"\u4E2D\u6587a0:")) {  // Chinese, a letter, a digit, a colon
            main = face;
            break;
        }
    }
    g_faces->push_back(main);

    static const wchar_t* const kFallbacks[] = {
        L"SimSun", L"\u5B8B\u4F53", L"Microsoft YaHei", L"Arial Unicode MS", L"Segoe UI Symbol", L"Arial", L"Tahoma",
        L"DejaVu Sans", L"Droid Sans Fallback", L"Noto Sans CJK SC",
    };
    for (const wchar_t* fallback : kFallbacks) {
        if (!HasFace(all, fallback, &name) || ::lstrcmpiW(name.c_str(), main.name.c_str()) == 0) continue;
        g_faces->push_back(Face{name, DEFAULT_CHARSET, {}});
    }
    for (Face& face : *g_faces) {
        face.coverage.reset(new std::atomic<unsigned char>[0x10000]);
        for (size_t i = 0; i < 0x10000; ++i) face.coverage[i].store(0, std::memory_order_relaxed);
    }
    ::ReleaseDC(nullptr, dc);
}

int StyleKey(const TextStyle& style) {
    return (std::max(1, std::min(7, style.size)) - 1) * 8 + (style.bold ? 4 : 0) + (style.italic ? 2 : 0) +
           (style.underline ? 1 : 0);
}

const int kStyleKeys = 7 * 8;

COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

std::wstring Widen(const char* text, size_t length) {
    if (length == 0) return std::wstring();
    const int units = ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), &wide[0], units);
    return wide;
}

// The view's fonts: measures text for the layout and draws it, each
// character in the first face that draws it.
class GdiMeasurer : public TextMeasurer {
public:
    GdiMeasurer() : m_dc(::CreateCompatibleDC(nullptr)) { ChooseFaces(); }
    ~GdiMeasurer() override {
        ::DeleteDC(m_dc);
        for (auto& entry : m_fonts) ::DeleteObject(entry.second);
    }
    GdiMeasurer(const GdiMeasurer&) = delete;
    GdiMeasurer& operator=(const GdiMeasurer&) = delete;

    HFONT Font(size_t face, const TextStyle& style) {
        const int key = static_cast<int>(face) * kStyleKeys + StyleKey(style);
        auto found = m_fonts.find(key);
        if (found != m_fonts.end()) return found->second;
        const HFONT font = CreateFace((*g_faces)[face], FontPixelSize(style.size), style.bold, style.italic,
                                      style.underline);
        m_fonts.emplace(key, font);
        return font;
    }

    int Width(const TextStyle& style, const char* text, size_t length) override {
        const bool cacheable = length <= 16;
        std::string cacheKey;
        if (cacheable) {
            cacheKey.assign(1, static_cast<char>(StyleKey(style)));
            cacheKey.append(text, length);
            auto found = m_widths.find(cacheKey);
            if (found != m_widths.end()) return found->second;
        }
        const int width = WideWidth(style, Widen(text, length));
        if (cacheable) {
            if (m_widths.size() > 100000) m_widths.clear();
            m_widths.emplace(std::move(cacheKey), width);
        }
        return width;
    }

    void Metrics(const TextStyle& style, int* ascent, int* descent) override {
        ::SelectObject(m_dc, Font(0, style));
        TEXTMETRICW metrics = {};
        ::GetTextMetricsW(m_dc, &metrics);
        *ascent = metrics.tmAscent;
        *descent = metrics.tmDescent + metrics.tmExternalLeading;
    }

    // Draws text from x on the baseline; every face shares the line's
    // baseline. dc must draw baseline-aligned (TA_BASELINE).
    void Draw(HDC dc, int x, int baseline, const TextStyle& style, const std::wstring& text) {
        ForEachRun(text, [&](size_t face, const wchar_t* run, int length) {
            ::SelectObject(dc, Font(face, style));
            ::TextOutW(dc, x, baseline, run, length);
            SIZE size = {};
            ::GetTextExtentPoint32W(dc, run, length, &size);
            x += size.cx;
        });
    }

private:
    int WideWidth(const TextStyle& style, const std::wstring& text) {
        int width = 0;
        ForEachRun(text, [&](size_t face, const wchar_t* run, int length) {
            ::SelectObject(m_dc, Font(face, style));
            SIZE size = {};
            ::GetTextExtentPoint32W(m_dc, run, length, &size);
            width += size.cx;
        });
        return width;
    }

    size_t FaceFor(wchar_t ch) {
        for (size_t i = 0; i < g_faces->size(); ++i) {
            std::atomic<unsigned char>& slot = (*g_faces)[i].coverage[static_cast<unsigned>(ch)];
            unsigned char known = slot.load(std::memory_order_relaxed);
            if (!known) {
                TextStyle probe;
                ::SelectObject(m_dc, Font(i, probe));
                known = DrawsCharacter(m_dc, ch) ? 1 : 2;
                slot.store(known, std::memory_order_relaxed);
            }
            if (known == 1) return i;
        }
        return 0;
    }

    template <typename F>
    void ForEachRun(const std::wstring& text, F&& run) {
        size_t start = 0;
        while (start < text.size()) {
            const size_t face = FaceFor(text[start]);
            size_t end = start + 1;
            while (end < text.size() && FaceFor(text[end]) == face) ++end;
            run(face, text.data() + start, static_cast<int>(end - start));
            start = end;
        }
    }

    HDC m_dc;
    std::unordered_map<int, HFONT> m_fonts;
    std::unordered_map<std::string, int> m_widths;
};

// ---------------------------------------------------------------- state

// A page laid out for one width, made on the window's thread or in the
// background.
struct LaidOutPage {
    std::shared_ptr<const Document> document;
    Layout layout;
    int width = 0;
    unsigned generation = 0;  // of the request that asked for it
};

// What a background layout is asked for: the page file to read (document
// empty), or a document read before, to lay out for a new width.
struct PageRequest {
    std::string path;
    std::shared_ptr<const Document> document;
    LayoutOptions options;
    unsigned generation = 0;
};

// The message a background layout posts with its LaidOutPage (lParam) and
// the request's generation (wParam). Registered, so that a window that has
// taken the handle of a destroyed view ignores it.
UINT PageReadyMessage() {
    static const UINT message = ::RegisterWindowMessageA("Vantrel.HtmlView.PageReady");
    return message;
}

struct ViewState {
    GdiMeasurer measurer;
    std::shared_ptr<const Document> document = std::make_shared<Document>();
    Layout layout;
    int layoutWidth = -1;
    bool inLayout = false;
    unsigned generation = 0;   // of the latest request; older results are dropped
    bool loading = false;      // a background layout for generation is running

    int scrollY = 0;
    int wheelRemainder = 0;

    // Marquee
    bool marquee = false;
    int marqueeX = 0;          // left edge of the line in client coordinates
    int marqueeTop = 0;        // top of the line in client coordinates
    bool marqueePlaced = false;
    bool paused = false;
    bool tracking = false;

    int pressedLink = -1;

    HBITMAP buffer = nullptr;  // the back buffer, as large as the client area
    SIZE bufferSize = {0, 0};
};

ViewState* State(HWND hwnd) { return reinterpret_cast<ViewState*>(::GetWindowLongPtrA(hwnd, 0)); }

RECT ClientRect(HWND hwnd) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    return client;
}

int ClientHeight(HWND hwnd) { return static_cast<int>(ClientRect(hwnd).bottom); }

// The size of the file at path, or 0 when it cannot be opened.
size_t PageFileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
    if (data.nFileSizeHigh) return SIZE_MAX;
    return data.nFileSizeLow;
}

// Reads up to kMaxPageBytes of the file at path; cut is set when the file
// is longer. False (and nothing read) when it cannot be read.
bool ReadPageFile(const char* path, std::string* data, bool* cut) {
    *cut = false;
    const HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    if (::GetFileSizeEx(file, &size) && size.QuadPart > 0)
        data->reserve(static_cast<size_t>(std::min<LONGLONG>(size.QuadPart, kMaxPageBytes)));
    bool ok = true;
    const size_t kChunk = 1024 * 1024;
    while (data->size() < kMaxPageBytes) {
        const size_t old = data->size();
        const DWORD want = static_cast<DWORD>(std::min(kChunk, kMaxPageBytes - old));
        data->resize(old + want);
        DWORD got = 0;
        if (!::ReadFile(file, &(*data)[old], want, &got, nullptr)) {
            ok = false;
            got = 0;
        }
        data->resize(old + got);
        if (got == 0) break;
    }
    if (ok && data->size() >= kMaxPageBytes) {
        char probe;
        DWORD got = 0;
        *cut = ::ReadFile(file, &probe, 1, &got, nullptr) && got == 1;
    }
    ::CloseHandle(file);
    if (!ok) data->clear();
    return ok;
}

// The model of the file at path; an unreadable file is an empty page. A
// page cut by a limit ends with the notice that says so.
std::shared_ptr<const Document> LoadDocument(const std::string& path) {
    std::shared_ptr<Document> document;
    {
        std::string page;
        bool cut = false;
        ReadPageFile(path.c_str(), &page, &cut);
        document = std::make_shared<Document>(Parse(page));
        if (cut) document->truncated = true;
    }  // the page's bytes go before the layout needs its memory
    if (document->truncated) AddCutNotice(document.get());
    return document;
}

LaidOutPage MakePage(const PageRequest& request, TextMeasurer& measurer) {
    LaidOutPage page;
    page.document = request.document ? request.document : LoadDocument(request.path);
    LayoutOptions options = request.options;
    if (page.document->marquee.present) {
        options.singleLine = true;
        options.margin = 0;
    }
    page.layout = LayOut(*page.document, measurer, options);
    page.width = options.width;
    page.generation = request.generation;
    return page;
}

// Lays the page out on a thread of its own with its own fonts and posts it
// to the view; a view that has gone meanwhile never gets it.
void MakePageInBackground(HWND hwnd, PageRequest request) {
    std::thread([hwnd, request]() {
        GdiMeasurer measurer;
        std::unique_ptr<LaidOutPage> page(new LaidOutPage(MakePage(request, measurer)));
        if (::PostMessageA(hwnd, PageReadyMessage(), request.generation, reinterpret_cast<LPARAM>(page.get())))
            page.release();
    }).detach();
}

// ---------------------------------------------------------------- layout

int MaxScroll(HWND hwnd, const ViewState* state) {
    return std::max(0, state->layout.height - ClientHeight(hwnd));
}

void UpdateScrollBar(HWND hwnd, const ViewState* state) {
    if (state->marquee) return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max(0, state->layout.height - 1);
    info.nPage = static_cast<UINT>(std::max(0, ClientHeight(hwnd)));
    info.nPos = state->scrollY;
    ::SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

// The part of the client area that no window above the view, or above one of
// its ancestors, covers (the main window lays frames over the ticker's edges).
RECT UncoveredRect(HWND hwnd) {
    const RECT client = ClientRect(hwnd);
    const HRGN visible = ::CreateRectRgnIndirect(&client);
    for (HWND level = hwnd; level && (::GetWindowLongPtrA(level, GWL_STYLE) & WS_CHILD);
         level = ::GetParent(level)) {
        for (HWND above = ::GetWindow(level, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
            if (!::IsWindowVisible(above)) continue;
            RECT cover;
            ::GetWindowRect(above, &cover);
            ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&cover), 2);
            const HRGN coverRegion = ::CreateRectRgnIndirect(&cover);
            ::CombineRgn(visible, visible, coverRegion, RGN_DIFF);
            ::DeleteObject(coverRegion);
        }
    }
    RECT box;
    if (::GetRgnBox(visible, &box) == NULLREGION) box = client;
    ::DeleteObject(visible);
    return box;
}

void PlaceMarquee(HWND hwnd, ViewState* state) {
    if (state->marqueePlaced) return;
    state->marqueePlaced = true;
    const RECT box = UncoveredRect(hwnd);
    const int lineHeight = state->layout.lines.empty() ? 0 : state->layout.lines.front().height;
    state->marqueeTop = static_cast<int>(box.top + box.bottom) / 2 - lineHeight / 2;
}

// After the layout or the view's height changed: the scroll position kept
// in range, the marquee placed anew, all drawn again.
void Refit(HWND hwnd, ViewState* state) {
    state->scrollY = std::max(0, std::min(state->scrollY, MaxScroll(hwnd, state)));
    state->marqueePlaced = false;
    UpdateScrollBar(hwnd, state);
    ::InvalidateRect(hwnd, nullptr, FALSE);
}

// The options for the view's present width. The bar stays (disabled when
// the page fits) so that the width the page is wrapped to does not depend on
// the page; a marquee has none.
LayoutOptions OptionsFor(HWND hwnd, ViewState* state, bool marquee) {
    const bool inLayout = state->inLayout;
    state->inLayout = true;  // the bar's WM_SIZE lays nothing out
    ::ShowScrollBar(hwnd, SB_VERT, marquee ? FALSE : TRUE);
    state->inLayout = inLayout;
    LayoutOptions options;
    options.width = static_cast<int>(ClientRect(hwnd).right);
    return options;
}

// Puts a laid-out page in the view: a new document from the top, the same
// one for a new width where it was.
void ShowPage(HWND hwnd, ViewState* state, LaidOutPage page) {
    const bool newDocument = page.document != state->document;
    state->document = std::move(page.document);
    state->layout = std::move(page.layout);
    state->layoutWidth = page.width;
    if (newDocument) {
        state->marquee = state->document->marquee.present;
        state->scrollY = 0;
        state->wheelRemainder = 0;
        state->pressedLink = -1;
        state->paused = false;
        ::KillTimer(hwnd, kMarqueeTimer);
        ::ShowScrollBar(hwnd, SB_VERT, state->marquee ? FALSE : TRUE);
    }
    Refit(hwnd, state);
    if (state->marquee) PlaceMarquee(hwnd, state);
    if (newDocument && state->marquee) {
        state->marqueeX = static_cast<int>(ClientRect(hwnd).right);
        ::SetTimer(hwnd, kMarqueeTimer, static_cast<UINT>(state->document->marquee.scrollDelay), nullptr);
    }
}

// Lays the page out again for the view's present width: at once when it is
// small, else in the background (the old layout is shown meanwhile). While
// a page is loading it is left to that page's arrival.
void DoLayout(HWND hwnd, ViewState* state) {
    if (state->inLayout || state->loading) return;
    state->inLayout = true;
    PageRequest request;
    request.document = state->document;
    request.options = OptionsFor(hwnd, state, state->marquee);
    if (state->document->items.size() > kForegroundItems) {
        request.generation = ++state->generation;
        state->loading = true;
        MakePageInBackground(hwnd, std::move(request));
    } else {
        request.generation = state->generation;
        ShowPage(hwnd, state, MakePage(request, state->measurer));
    }
    state->inLayout = false;
}

void OnPageReady(HWND hwnd, ViewState* state, WPARAM generation, LaidOutPage* ready) {
    std::unique_ptr<LaidOutPage> page(ready);
    if (generation != state->generation) return;  // a later request replaced it
    state->loading = false;
    state->inLayout = true;
    ShowPage(hwnd, state, std::move(*page));
    state->inLayout = false;
    if (state->layoutWidth != static_cast<int>(ClientRect(hwnd).right)) DoLayout(hwnd, state);
}

// ---------------------------------------------------------------- painting

void PaintPage(HDC dc, ViewState* state, int dx, int dy, const RECT& client) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    const Layout& layout = state->layout;
    // The first line that reaches into the view.
    const int top = -dy;
    auto line = std::lower_bound(layout.lines.begin(), layout.lines.end(), top,
                                 [](const LineBox& box, int y) { return box.top + box.height <= y; });
    for (; line != layout.lines.end() && line->top + dy < client.bottom; ++line) {
        for (size_t i = 0; i < line->fragmentCount; ++i) {
            const size_t index = line->firstFragment + i;
            const Fragment& fragment = layout.fragments[index];
            const int x = fragment.x + dx;
            if (x >= client.right || x + fragment.width <= 0) continue;
            const Item& item = state->document->items[fragment.item];
            ::SetTextColor(dc, ToColorRef(item.style.color));
            state->measurer.Draw(dc, x, line->baseline + dy, item.style,
                                 Widen(item.text.data() + fragment.start, fragment.length));
        }
    }
    // One pen and brush for all bullets, recoloured per bullet.
    const HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(DC_BRUSH));
    const HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(DC_PEN));
    for (const Bullet& bullet : layout.bullets) {
        const int x = bullet.x + dx, y = bullet.y + dy, r = bullet.diameter / 2;
        if (y + r < 0 || y - r > client.bottom) continue;
        ::SetDCBrushColor(dc, ToColorRef(bullet.color));
        ::SetDCPenColor(dc, ToColorRef(bullet.color));
        ::Ellipse(dc, x - r, y - r, x - r + bullet.diameter, y - r + bullet.diameter);
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
}

// Where page coordinates lie in the client area: the marquee's place, or the
// scroll position.
POINT PageOffset(HWND hwnd, ViewState* state) {
    if (!state->marquee) return POINT{0, -state->scrollY};
    PlaceMarquee(hwnd, state);
    const int lineTop = state->layout.lines.empty() ? 0 : state->layout.lines.front().top;
    return POINT{state->marqueeX, state->marqueeTop - lineTop};
}

void Paint(HWND hwnd, ViewState* state) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(hwnd, &paint);
    const RECT client = ClientRect(hwnd);
    if (client.right > 0 && client.bottom > 0) {
        if (!state->buffer || state->bufferSize.cx != client.right || state->bufferSize.cy != client.bottom) {
            if (state->buffer) ::DeleteObject(state->buffer);
            state->buffer = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
            state->bufferSize.cx = client.right;
            state->bufferSize.cy = client.bottom;
        }
        const HDC memory = ::CreateCompatibleDC(dc);
        const HGDIOBJ oldBitmap = ::SelectObject(memory, state->buffer);
        const HGDIOBJ oldFont = ::SelectObject(memory, ::GetStockObject(DEFAULT_GUI_FONT));
        ::FillRect(memory, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        const POINT offset = PageOffset(hwnd, state);
        PaintPage(memory, state, offset.x, offset.y, client);
        ::BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
                 paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
        ::SelectObject(memory, oldFont);
        ::SelectObject(memory, oldBitmap);
        ::DeleteDC(memory);
    }
    ::EndPaint(hwnd, &paint);
}

// ---------------------------------------------------------------- input

int LinkAtClient(HWND hwnd, ViewState* state, int x, int y) {
    const POINT offset = PageOffset(hwnd, state);
    return LinkAt(state->layout, x - offset.x, y - offset.y);
}

void OpenLink(const ViewState* state, int link) {
    if (link < 0 || static_cast<size_t>(link) >= state->document->links.size()) return;
    const std::string& href = state->document->links[static_cast<size_t>(link)];
    if (!IsOpenableLink(href)) return;  // a page must not launch anything local
    const std::string target = LinkTarget(href);
    if (g_linkOpener) g_linkOpener(target.c_str());
    else ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ScrollTo(HWND hwnd, ViewState* state, int y) {
    if (state->marquee) return;
    y = std::max(0, std::min(y, MaxScroll(hwnd, state)));
    if (y == state->scrollY) return;
    state->scrollY = y;
    UpdateScrollBar(hwnd, state);
    ::InvalidateRect(hwnd, nullptr, FALSE);
}

void OnVScroll(HWND hwnd, ViewState* state, int code) {
    const int page = std::max(kLineStep, ClientHeight(hwnd) - kLineStep);
    switch (code) {
        case SB_LINEUP: ScrollTo(hwnd, state, state->scrollY - kLineStep); break;
        case SB_LINEDOWN: ScrollTo(hwnd, state, state->scrollY + kLineStep); break;
        case SB_PAGEUP: ScrollTo(hwnd, state, state->scrollY - page); break;
        case SB_PAGEDOWN: ScrollTo(hwnd, state, state->scrollY + page); break;
        case SB_TOP: ScrollTo(hwnd, state, 0); break;
        case SB_BOTTOM: ScrollTo(hwnd, state, MaxScroll(hwnd, state)); break;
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

void OnWheel(HWND hwnd, ViewState* state, int delta) {
    UINT lines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (lines == WHEEL_PAGESCROLL) {
        OnVScroll(hwnd, state, delta > 0 ? SB_PAGEUP : SB_PAGEDOWN);
        return;
    }
    state->wheelRemainder += delta;
    const int notches = state->wheelRemainder / WHEEL_DELTA;
    state->wheelRemainder -= notches * WHEEL_DELTA;
    ScrollTo(hwnd, state, state->scrollY - notches * static_cast<int>(lines) * kLineStep);
}

// A page file of the usual size is shown at once; a large one when its
// background layout arrives (the previous page stays until then).
void Navigate(HWND hwnd, ViewState* state, const char* path) {
    ::DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path));
    PageRequest request;
    request.generation = ++state->generation;
    if (PageFileSize(path) > kForegroundBytes) {
        request.path = path;
        request.options = OptionsFor(hwnd, state, false);
        state->loading = true;
        MakePageInBackground(hwnd, std::move(request));
        return;
    }
    state->loading = false;
    request.document = LoadDocument(path);
    request.options = OptionsFor(hwnd, state, request.document->marquee.present);
    state->inLayout = true;
    ShowPage(hwnd, state, MakePage(request, state->measurer));
    state->inLayout = false;
}

void OnMarqueeStep(HWND hwnd, ViewState* state) {
    if (!state->marquee || state->paused) return;
    const int width = static_cast<int>(ClientRect(hwnd).right);
    state->marqueeX -= state->document->marquee.scrollAmount;
    // Once the line has left on the left it comes in again from the right.
    if (state->marqueeX + state->layout.width <= 0) state->marqueeX = width;
    ::InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new ViewState));
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    ViewState* state = State(hwnd);
    if (!state) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCDESTROY: {
            ::KillTimer(hwnd, kMarqueeTimer);
            MSG ready;  // pages laid out for this view that it will not show
            while (::PeekMessageA(&ready, hwnd, PageReadyMessage(), PageReadyMessage(), PM_REMOVE))
                delete reinterpret_cast<LaidOutPage*>(ready.lParam);
            ::SetWindowLongPtrA(hwnd, 0, 0);
            if (state->buffer) ::DeleteObject(state->buffer);
            delete state;
            break;
        }
        case kNavigateMessage:
            Navigate(hwnd, state, lParam ? reinterpret_cast<const char*>(lParam) : "");
            return 0;
        case WM_SIZE:
            if (static_cast<int>(LOWORD(lParam)) != state->layoutWidth)
                DoLayout(hwnd, state);
            else
                Refit(hwnd, state);
            return 0;
        case WM_SHOWWINDOW:
            state->marqueePlaced = false;
            break;
        case WM_ERASEBKGND:
            return 1;  // the paint fills the whole client area
        case WM_PAINT:
            Paint(hwnd, state);
            return 0;
        case WM_TIMER:
            if (wParam == kMarqueeTimer) {
                OnMarqueeStep(hwnd, state);
                return 0;
            }
            break;
        case WM_VSCROLL:
            OnVScroll(hwnd, state, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            OnWheel(hwnd, state, GET_WHEEL_DELTA_WPARAM(wParam));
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
        case WM_MOUSEMOVE:
            if (!state->tracking) {
                TRACKMOUSEEVENT track = {};
                track.cbSize = sizeof track;
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = hwnd;
                state->tracking = ::TrackMouseEvent(&track) != FALSE;
            }
            if (state->marquee && state->document->marquee.stopOnHover) state->paused = true;
            return 0;
        case WM_MOUSELEAVE:
            state->tracking = false;
            if (state->marquee && state->document->marquee.startOnLeave) state->paused = false;
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                POINT point;
                ::GetCursorPos(&point);
                ::ScreenToClient(hwnd, &point);
                const bool overLink = LinkAtClient(hwnd, state, point.x, point.y) >= 0;
                ::SetCursor(::LoadCursor(nullptr, overLink ? IDC_HAND : IDC_ARROW));
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:
            if (::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_TABSTOP) ::SetFocus(hwnd);
            state->pressedLink = LinkAtClient(hwnd, state, static_cast<short>(LOWORD(lParam)),
                                              static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_LBUTTONUP: {
            const int link = LinkAtClient(hwnd, state, static_cast<short>(LOWORD(lParam)),
                                          static_cast<short>(HIWORD(lParam)));
            const int pressed = state->pressedLink;
            state->pressedLink = -1;
            if (link >= 0 && link == pressed) OpenLink(state, link);
            return 0;
        }
        default:
            if (message == PageReadyMessage()) {
                OnPageReady(hwnd, state, wParam, reinterpret_cast<LaidOutPage*>(lParam));
                return 0;
            }
            break;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

bool HtmlView::Register(HINSTANCE instance) {
    WNDCLASSA existing;
    if (::GetClassInfoA(instance, kClassName, &existing)) return true;
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &ViewProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hCursor = nullptr;  // set per position in WM_SETCURSOR
    windowClass.lpszClassName = kClassName;
    return ::RegisterClassA(&windowClass) != 0;
}

HWND HtmlView::Create(HWND parent, int id, const RECT& rect, DWORD style) {
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    if (!Register(instance)) return nullptr;
    return ::CreateWindowExA(0, kClassName, "", style | WS_CHILD | WS_VSCROLL | WS_CLIPSIBLINGS, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

void HtmlView::Navigate(HWND view, const char* path) {
    ::SendMessageA(view, kNavigateMessage, 0, reinterpret_cast<LPARAM>(path));
}

void HtmlView::SetLinkOpener(LinkOpener opener) { g_linkOpener = opener; }

}  // namespace html
