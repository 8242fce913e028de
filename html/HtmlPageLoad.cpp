#include "html/HtmlPageLoad.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "base/win32/ScopedHandles.h"
#include "html/HtmlFonts.h"

namespace html {

namespace {

// The model of up to limit bytes of the file at path; cut is set when the
// file is longer. The file is read a piece at a time into the parser's one
// buffer: mapping it, or reading it whole, would take a fresh page of memory
// for each of its pages. A file that cannot be opened or read is an empty
// page.
std::shared_ptr<Document> ReadDocument(const std::string& path, size_t limit, bool* cut) {
    *cut = false;
    const scoped::KernelHandle file(::CreateFileA(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size = {};
    if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0) return std::make_shared<Document>();
    const bool longer = static_cast<ULONGLONG>(size.QuadPart) > limit;
    const size_t length = longer ? limit : static_cast<size_t>(size.QuadPart);
    PageParser parser(length);
    size_t done = 0;
    while (!parser.Ended()) {
        size_t room = 0;
        char* space = parser.Space(&room);
        DWORD got = 0;
        const size_t want = std::min(room, length - done);
        if (want > 0 && !::ReadFile(file.Get(), space, static_cast<DWORD>(want), &got, nullptr))
            return std::make_shared<Document>();
        done += got;
        // A file that has become shorter ends where its bytes do.
        const bool end = done >= length || got == 0;
        parser.Take(got, !end ? PageEnd::More : longer && done >= length ? PageEnd::Cut : PageEnd::Whole);
    }
    *cut = longer;
    return std::make_shared<Document>(parser.Finish());
}

void PostPage(HWND view, LaidOutPage page) {
    std::unique_ptr<LaidOutPage> posted(new LaidOutPage(std::move(page)));
    if (::PostMessageA(view, PageReadyMessage(), posted->generation, reinterpret_cast<LPARAM>(posted.get())))
        posted.release();
}

// What is shown of a page that the memory left cannot hold (a large page in
// a 32-bit process): the start of its file, as its first screens are, and
// the notice that the rest was left out; the notice alone when even that
// cannot be had.
std::shared_ptr<const Document> StartWithNotice(const std::string& path) {
    std::shared_ptr<Document> document;
    try {
        bool cut = false;
        document = ReadDocument(path, kPreviewBytes, &cut);
    } catch (const std::bad_alloc&) {
        document = std::make_shared<Document>();
    }
    AddCutNotice(document.get());
    return document;
}

LaidOutPage LayOutPage(const PageRequest& request, std::shared_ptr<const Document> document,
                       TextMeasurer& measurer) {
    LaidOutPage page;
    page.document = std::move(document);
    LayoutOptions options = request.options;
    if (page.document->marquee.present) {
        options.singleLine = true;
        options.margin = 0;
    }
    page.layout = LayOut(*page.document, measurer, options);
    page.width = options.width;
    page.dpi = options.dpi;
    page.generation = request.generation;
    return page;
}

}  // namespace

UINT PageReadyMessage() {
    static const UINT message = ::RegisterWindowMessageA("Vantrel.HtmlView.PageReady");
    return message;
}

std::shared_ptr<const Document> LoadDocument(const std::string& path) {
    try {
        bool cut = false;
        const std::shared_ptr<Document> document = ReadDocument(path, kMaxPageBytes, &cut);
        if (cut) document->truncated = true;
        if (document->truncated) AddCutNotice(document.get());
        return document;
    } catch (const std::bad_alloc&) {
        return StartWithNotice(path);
    }
}

std::shared_ptr<const Document> LoadPreview(const std::string& path) {
    bool cut = false;
    std::shared_ptr<Document> document = ReadDocument(path, kPreviewBytes, &cut);
    document->truncated = false;  // the whole page, which follows, tells
    return document;
}

size_t PageFileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
    if (data.nFileSizeHigh) return SIZE_MAX;
    return data.nFileSizeLow;
}

LaidOutPage MakePage(const PageRequest& request, TextMeasurer& measurer) {
    std::shared_ptr<const Document> document = request.document ? request.document : LoadDocument(request.path);
    try {
        return LayOutPage(request, document, measurer);
    } catch (const std::bad_alloc&) {
        document.reset();  // a page read here gives its memory back first
        return LayOutPage(request, StartWithNotice(request.path), measurer);
    }
}

namespace {

struct BackgroundPage {
    HWND view;
    PageRequest request;
};

DWORD WINAPI MakeBackgroundPage(void* parameter) {
    const std::unique_ptr<BackgroundPage> job(static_cast<BackgroundPage*>(parameter));
    GdiMeasurer measurer(job->request.options.dpi);
    PostPage(job->view, MakePage(job->request, measurer));
    return 0;
}

}  // namespace

void MakePageInBackground(HWND hwnd, PageRequest request) {
    // On the system's thread pool: the thread made for the first large page
    // stays for the next ones and for new widths (making one costs
    // milliseconds).
    std::unique_ptr<BackgroundPage> job(new BackgroundPage{hwnd, std::move(request)});
    if (::QueueUserWorkItem(&MakeBackgroundPage, job.get(), WT_EXECUTELONGFUNCTION)) {
        job.release();
        return;
    }
    MakeBackgroundPage(job.release());  // no thread to be had: here, late but whole
}

}  // namespace html
