#include "news/Catalog.h"

#include <cstddef>

const CategoryRow kCategories[13] = {
    {"civilnews", "tab", "最新国内新闻"},
    {"internews", "tab", "最新国际新闻"},
    {"mil", "tab", "最新军事新闻"},
    {"finannews", "tab", "最新财经新闻"},
    {"internet", "tabb", "最新互联网新闻"},
    {"housenews", "tab", "最新房产新闻"},
    {"autonews", "tab", "最新汽车新闻"},
    {"sportnews", "tab", "最新体育新闻"},
    {"enternews", "tab", "最新娱乐新闻"},
    {"gamenews", "tab", "最新游戏新闻"},
    {"edunews", "tab", "最新教育新闻"},
    {"technnews", "tab", "最新科技新闻"},
    {"socianews", "tab", "最新社会新闻"},
};

const PortalRow kPortals[4] = {
    {Portal::Sina, "sina", Service::Sina, "", "<p><font size=\"3\" color=\"red\">新浪头条新闻</font></p>",
     "<!--每行不超过25.5个字-->", 16},
    {Portal::Tencent, "tencent", Service::Tencent, "", "<p><font size=\"3\" color=\"red\">腾迅头条新闻</font></p>",
     "<div id=\"NewsInfo\">", 31},
    {Portal::Phoenix, "phoenix", Service::Phoenix, "", "<p><font size=\"3\" color=\"red\">凤凰头条新闻</font></p>",
     "<!-- snapshots www:start -->", 16},
    {Portal::NetEase, "netease", Service::NetEase, "/", "", "<h3 class=\"main-title\">", 20},
};

namespace {

template <typename Row, size_t N, typename Matches>
const Row* FirstRow(const Row (&rows)[N], Matches matches) {
    for (const Row& row : rows)
        if (matches(row)) return &row;
    return nullptr;
}

}  // namespace

const CategoryRow* FindCategory(const CString& cls) {
    return FirstRow(kCategories, [&cls](const CategoryRow& row) { return cls == row.cls; });
}

const PortalRow* FindPortal(const CString& name) {
    return FirstRow(kPortals, [&name](const PortalRow& row) { return name == row.name; });
}

// The table is in the enumeration's order (the catalog test checks it).
const PortalRow& PortalOf(Portal portal) { return kPortals[static_cast<size_t>(portal)]; }
