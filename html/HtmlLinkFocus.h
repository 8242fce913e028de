// The keyboard's way through a laid-out page's links: the order Tab takes
// them in, and the boxes a focused link is drawn around and scrolled to.
// Portable, like the layout it reads.
#pragma once

#include <vector>

#include "html/HtmlLayout.h"

namespace html {

struct LinkBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // page coordinates
};

// The links that show on the page (a fragment or more), each once, in the
// order of their first fragment: line by line, left to right.
std::vector<int> FocusOrder(const Document& document, const Layout& layout);

// The link after current in order (before it when !forward); from -1, or
// from a link not in order, the first (the last). -1 past either end.
int NextLinkInOrder(const std::vector<int>& order, int current, bool forward);

// The boxes of a link's fragments, each its text's width and its line's
// height, in layout order; empty for a link that does not show.
std::vector<LinkBox> LinkBoxes(const Document& document, const Layout& layout, int link);

}  // namespace html
