// The keywords of the hot-search board (JSON: data.cards[].topContent[] and
// data.cards[].content[], entries with word or query, and url) and the
// ticker page made of them.
#pragma once

#include <string>
#include <vector>

#include "base/String.h"

struct HotKeyword {
    std::string word;  // UTF-8
    std::string link;  // an http or https address, or empty
};

enum class HotBoardStatus {
    Ok,          // at least one keyword
    Unreadable,  // not JSON, too large or too deeply nested
    NoKeywords,  // JSON without the board's shape, or without a keyword
};

struct HotBoard {
    HotBoardStatus status = HotBoardStatus::Unreadable;
    std::vector<HotKeyword> keywords;
};

constexpr size_t kMostHotKeywords = 31;

// Up to kMostHotKeywords keywords, pinned entries first, each word once.
HotBoard ParseHotBoard(const std::string& body);

// The ticker: one scrolling line of red keywords, each a link that opens a
// new window where it has one (GBK HTML).
CString HotKeyPageHtml(const std::vector<HotKeyword>& keywords);
