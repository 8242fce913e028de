/*
 * Maps each fragment of the layout's lines, through its item, to a link: once to build the Tab
 * order, and again to collect one link's boxes. Neither keeps state between calls.
 */
#include "html/HtmlLinkFocus.h"

#include <algorithm>

namespace html {

std::vector<int> FocusOrder(const Document& document, const Layout& layout) {
    std::vector<int> order;
    std::vector<bool> seen(document.links.size(), false);
    for (const LineBox& line : layout.lines) {
        for (uint32_t i = 0; i < line.fragmentCount; ++i) {
            const int link = document.items[layout.fragments[line.firstFragment + i].item].link;
            // Negative, out-of-range and already-seen links are skipped, so a link wrapped over
            // lines keeps the place of its first fragment.
            if (link < 0 || static_cast<size_t>(link) >= seen.size() || seen[static_cast<size_t>(link)]) continue;
            seen[static_cast<size_t>(link)] = true;
            order.push_back(link);
        }
    }
    return order;
}

int NextLinkInOrder(const std::vector<int>& order, int current, bool forward) {
    if (order.empty()) return -1;
    const auto at = std::find(order.begin(), order.end(), current);
    if (current < 0 || at == order.end()) return forward ? order.front() : order.back();
    // No wrapping: forward from the last link, or back from the first, gives -1.
    if (forward) return at + 1 == order.end() ? -1 : *(at + 1);
    return at == order.begin() ? -1 : *(at - 1);
}

std::vector<LinkBox> LinkBoxes(const Document& document, const Layout& layout, int link) {
    std::vector<LinkBox> boxes;
    if (link < 0) return boxes;
    for (const LineBox& line : layout.lines) {
        for (uint32_t i = 0; i < line.fragmentCount; ++i) {
            const Fragment& fragment = layout.fragments[line.firstFragment + i];
            if (document.items[fragment.item].link != link) continue;
            // One box per fragment, so a link wrapped over two lines yields two boxes.
            boxes.push_back(LinkBox{fragment.x, line.top, fragment.x + fragment.width, line.top + line.height});
        }
    }
    return boxes;
}

}  // namespace html
