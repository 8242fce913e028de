#include "news/Catalog.h"

#include <cstddef>

#include "res/resource.h"

const CategoryRow kCategories[13] = {
    {"civilnews", "tab", "最新国内新闻", IDC_CAT_CIVIL, IDI_CIVIL},
    {"internews", "tab", "最新国际新闻", IDC_CAT_INTER, IDI_INTER},
    {"mil", "tab", "最新军事新闻", IDC_CAT_MILITARY, IDI_MILITARY},
    {"finannews", "tab", "最新财经新闻", IDC_CAT_FINANCE, IDI_FINANCE},
    {"internet", "tabb", "最新互联网新闻", IDC_CAT_INTERNET, IDI_INTERNET},
    {"housenews", "tab", "最新房产新闻", IDC_CAT_HOUSE, IDI_HOUSE},
    {"autonews", "tab", "最新汽车新闻", IDC_CAT_AUTO, IDI_AUTO},
    {"sportnews", "tab", "最新体育新闻", IDC_CAT_SPORT, IDI_SPORT},
    {"enternews", "tab", "最新娱乐新闻", IDC_CAT_ENTER, IDI_ENTER},
    {"gamenews", "tab", "最新游戏新闻", IDC_CAT_GAME, IDI_GAME},
    {"edunews", "tab", "最新教育新闻", IDC_CAT_EDU, IDI_EDU},
    {"technnews", "tab", "最新科技新闻", IDC_CAT_TECH, IDI_TECH},
    {"socianews", "tab", "最新社会新闻", IDC_CAT_SOCIAL, IDI_SOCIAL},
};

const PortalRow kPortals[4] = {
    {Portal::Sina, "sina", Service::Sina, "", "<p><font size=\"3\" color=\"red\">新浪头条新闻</font></p>",
     "<!--每行不超过25.5个字-->", 16, IDC_PORTAL_SINA},
    {Portal::Tencent, "tencent", Service::Tencent, "", "<p><font size=\"3\" color=\"red\">腾迅头条新闻</font></p>",
     "<div id=\"NewsInfo\">", 31, IDC_PORTAL_TENCENT},
    {Portal::Phoenix, "phoenix", Service::Phoenix, "", "<p><font size=\"3\" color=\"red\">凤凰头条新闻</font></p>",
     "<!-- snapshots www:start -->", 16, IDC_PORTAL_PHOENIX},
    {Portal::NetEase, "netease", Service::NetEase, "/", "", "<h3 class=\"main-title\">", 20, IDC_PORTAL_NETEASE},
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

const CategoryRow* FindCategoryByButton(int button) {
    return FirstRow(kCategories, [button](const CategoryRow& row) { return row.button == button; });
}

const PortalRow* FindPortal(const CString& name) {
    return FirstRow(kPortals, [&name](const PortalRow& row) { return name == row.name; });
}

const PortalRow* FindPortalByButton(int button) {
    return FirstRow(kPortals, [button](const PortalRow& row) { return row.button == button; });
}

// The table is in the enumeration's order (the catalog test checks it).
const PortalRow& PortalOf(Portal portal) { return kPortals[static_cast<size_t>(portal)]; }
