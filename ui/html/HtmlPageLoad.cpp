#include "ui/html/HtmlPageLoad.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>

#include "base/win32/ScopedHandles.h"
#include "ui/html/HtmlFonts.h"

namespace html {

namespace {

// Reads up to kMaxPageBytes of the file at path; cut is set when the file
// is longer. False (and nothing read) when it cannot be read.
bool ReadPageFile(const char* path, std::string* data, bool* cut) {
    *cut = false;
    const scoped::KernelHandle handle(::CreateFileA(path, GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) return false;
    const HANDLE file = handle.Get();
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
    if (!ok) data->clear();
    return ok;
}

}  // namespace

UINT PageReadyMessage() {
    static const UINT message = ::RegisterWindowMessageA("Vantrel.HtmlView.PageReady");
    return message;
}

std::shared_ptr<const Document> LoadDocument(const std::string& path) {
    std::shared_ptr<Document> document;
    {
        std::string page;
        bool cut = false;
        ReadPageFile(path.c_str(), &page, &cut);
        // A page cut at the size limit ends after its last whole tag, not
        // inside a tag or a double-byte character.
        const size_t lastTag = cut ? page.rfind('>') : std::string::npos;
        if (lastTag != std::string::npos) page.resize(lastTag + 1);
        document = std::make_shared<Document>(Parse(page));
        if (cut) document->truncated = true;
    }  // the page's bytes go before the layout needs its memory
    if (document->truncated) AddCutNotice(document.get());
    return document;
}

size_t PageFileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
    if (data.nFileSizeHigh) return SIZE_MAX;
    return data.nFileSizeLow;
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

void MakePageInBackground(HWND hwnd, PageRequest request) {
    std::thread([hwnd, request]() {
        GdiMeasurer measurer;
        std::unique_ptr<LaidOutPage> page(new LaidOutPage(MakePage(request, measurer)));
        if (::PostMessageA(hwnd, PageReadyMessage(), request.generation, reinterpret_cast<LPARAM>(page.get())))
            page.release();
    }).detach();
}

}  // namespace html
