// Loading a page into the built-in view: the file read (up to kMaxPageBytes),
// parsed and laid out, on the window's thread for pages of the usual size
// and on a thread of the system's pool for large ones, which posts the
// result to the view so that the window goes on painting and taking input
// meanwhile. A large page's first screens are laid out at once from the
// start of the file, so that the user reads while the rest is laid out.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"

namespace html {

// Pages up to this size (all but a large headline page) are read and laid
// out at once; larger ones, and documents of more items, in the background.
const size_t kForegroundBytes = 1024 * 1024;
const size_t kForegroundItems = 20000;

// The most of a large page's start that is read for its first screens:
// on the headline page (a link a line) about 86 lines, more than a
// maximised window shows; read and parsed in a millisecond or two.
const size_t kPreviewBytes = 16 * 1024;

// A page laid out for one width.
struct LaidOutPage {
    std::shared_ptr<const Document> document;
    Layout layout;
    int width = 0;
    int dpi = 96;  // of the fonts it was measured in
    unsigned generation = 0;  // of the request that asked for it
};

// What a layout is asked for: the page file to read (document empty), or a
// document read before, to lay out for a new width (path then says where
// it came from).
struct PageRequest {
    std::string path;
    std::shared_ptr<const Document> document;
    LayoutOptions options;
    unsigned generation = 0;
};

// The message a background layout posts with its LaidOutPage (lParam, the
// receiver's to delete) and the request's generation (wParam). Registered,
// so that a window that has taken the handle of a destroyed view ignores it.
UINT PageReadyMessage();

// The size of the file at path; 0 when it cannot be read.
size_t PageFileSize(const char* path);

// The model of the file at path; an unreadable file is an empty page. A
// page cut by a limit ends with the notice that says so, and so does a page
// that the memory left cannot hold (a large page in a 32-bit process),
// which is read as far as its first screens.
std::shared_ptr<const Document> LoadDocument(const std::string& path);

// The model of the first kPreviewBytes of the file at path, up to its last
// whole tag, with no notice: the start of what LoadDocument reads.
std::shared_ptr<const Document> LoadPreview(const std::string& path);

// Reads and lays out what request asks for with measurer. When the memory
// left cannot hold the layout, the start of the page file with the notice
// is laid out instead.
LaidOutPage MakePage(const PageRequest& request, TextMeasurer& measurer);

// The same on another thread with fonts of its own; the result is posted
// to view with PageReadyMessage, or dropped when the view has gone.
void MakePageInBackground(HWND view, PageRequest request);

}  // namespace html
