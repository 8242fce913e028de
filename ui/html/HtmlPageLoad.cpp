#include "ui/html/HtmlPageLoad.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>

#include "base/win32/ScopedHandles.h"
#include "ui/html/HtmlFonts.h"

namespace html {

namespace {

// Reads length bytes of an open file from its start (fewer if it has
// become shorter). False, and nothing read, when the system fails the read.
bool ReadStart(HANDLE file, size_t length, std::string* data) {
    data->resize(length);
    size_t done = 0;
    const size_t kChunk = 1024 * 1024;
    while (done < length) {
        DWORD got = 0;
        if (!::ReadFile(file, &(*data)[done], static_cast<DWORD>(std::min(kChunk, length - done)), &got, nullptr)) {
            data->clear();
            return false;
        }
        if (got == 0) break;
        done += got;
    }
    data->resize(done);
    return true;
}

// The length of a page cut at a limit: up to its last whole tag, not inside
// a tag or a double-byte character (the whole length when it has no tag).
size_t CutAtLastTag(const char* data, size_t length) {
    for (size_t end = length; end > 0; --end)
        if (data[end - 1] == '>') return end;
    return length;
}

// The model of up to limit bytes of the file at path; cut is set when the
// file is longer. The file is parsed where the system maps it: a large
// page is not copied into fresh memory first. A file that cannot be mapped
// is read instead; one that cannot be opened is an empty page.
std::shared_ptr<Document> ReadDocument(const std::string& path, size_t limit, bool* cut) {
    *cut = false;
    const scoped::KernelHandle file(::CreateFileA(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0) return std::make_shared<Document>();
    const bool longer = static_cast<ULONGLONG>(size.QuadPart) > limit;
    const size_t length = longer ? limit : static_cast<size_t>(size.QuadPart);
    const scoped::KernelHandle mapping(::CreateFileMappingA(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    const scoped::FileView view(mapping ? ::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, length) : nullptr);
    const char* data = static_cast<const char*>(view.Get());
    size_t available = length;
    std::string copy;  // only where the file cannot be mapped
    if (!data) {
        if (!ReadStart(file.Get(), length, &copy)) return std::make_shared<Document>();
        data = copy.data();
        available = copy.size();
    }
    *cut = longer;
    return std::make_shared<Document>(Parse(data, longer ? CutAtLastTag(data, available) : available));
}

void PostPage(HWND view, LaidOutPage page) {
    std::unique_ptr<LaidOutPage> posted(new LaidOutPage(std::move(page)));
    if (::PostMessageA(view, PageReadyMessage(), posted->generation, reinterpret_cast<LPARAM>(posted.get())))
        posted.release();
}

}  // namespace

UINT PageReadyMessage() {
    static const UINT message = ::RegisterWindowMessageA("Vantrel.HtmlView.PageReady");
    return message;
}

std::shared_ptr<const Document> LoadDocument(const std::string& path) {
    bool cut = false;
    const std::shared_ptr<Document> document = ReadDocument(path, kMaxPageBytes, &cut);
    if (cut) document->truncated = true;
    if (document->truncated) AddCutNotice(document.get());
    return document;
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
        PostPage(hwnd, MakePage(request, measurer));
    }).detach();
}

}  // namespace html
