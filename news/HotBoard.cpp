#include "news/HotBoard.h"

#include <cctype>
#include <set>

#include "base/Charset.h"
#include "news/JsonLimits.h"

namespace {

using nlohmann::json;
using jsonlimits::Member;

// Longer words or links are not the board's: leave them out.
constexpr size_t kLongestWord = 256;
constexpr size_t kLongestLink = 2048;

bool IsWebAddress(const std::string& link) {
    const auto startsWith = [&link](const char* scheme) {
        size_t i = 0;
        for (; scheme[i]; ++i)
            if (i >= link.size() || std::tolower(static_cast<unsigned char>(link[i])) != scheme[i]) return false;
        return link.size() > i;
    };
    return startsWith("http://") || startsWith("https://");
}

// Blanks around a word are not part of it.
std::string Trimmed(const std::string& text) {
    const char* const blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

class Collector {
public:
    explicit Collector(std::vector<HotKeyword>* keywords) : m_keywords(keywords) {}

    void TakeEntries(const json* entries) {
        if (!entries || !entries->is_array()) return;
        for (const json& entry : *entries) {
            if (m_keywords->size() >= kMostHotKeywords) return;
            Take(entry);
        }
    }

private:
    void Take(const json& entry) {
        const std::string* word = jsonlimits::String(Member(entry, "word"));
        if (!word || Trimmed(*word).empty()) word = jsonlimits::String(Member(entry, "query"));
        if (!word) return;
        HotKeyword keyword;
        keyword.word = Trimmed(*word);
        if (keyword.word.empty() || keyword.word.size() > kLongestWord) return;
        if (!m_seen.insert(keyword.word).second) return;
        const std::string* link = jsonlimits::String(Member(entry, "url"));
        if (link && link->size() <= kLongestLink && IsWebAddress(*link)) keyword.link = *link;
        m_keywords->push_back(std::move(keyword));
    }

    std::vector<HotKeyword>* m_keywords;
    std::set<std::string> m_seen;
};

}  // namespace

HotBoard ParseHotBoard(const std::string& body) {
    HotBoard board;
    const std::optional<json> root = jsonlimits::Parse(body);
    if (!root) return board;
    board.status = HotBoardStatus::NoKeywords;
    const json* data = Member(*root, "data");
    const json* cards = data ? Member(*data, "cards") : nullptr;
    if (!cards || !cards->is_array()) return board;
    Collector collector(&board.keywords);
    for (const json& card : *cards) collector.TakeEntries(Member(card, "topContent"));
    for (const json& card : *cards) collector.TakeEntries(Member(card, "content"));
    if (!board.keywords.empty()) board.status = HotBoardStatus::Ok;
    return board;
}

CString HotKeyPageHtml(const std::vector<HotKeyword>& keywords) {
    CString out = "<marquee onmousemove=\"stop()\" onmouseout=\"start()\" scrollamount=3>";
    for (const HotKeyword& keyword : keywords) {
        const CString word = "<font size=2 color=red>" + charset::Utf8ToGbkHtml(keyword.word) + "</FONT>";
        if (IsWebAddress(keyword.link)) {
            out += "<a href=\"" + charset::Utf8ToGbkHtml(keyword.link) + "\" target=\"_blank\">" + word + "</a>";
        } else {
            out += word;
        }
        out += "    ";
    }
    out += "</marquee>";
    return out;
}
