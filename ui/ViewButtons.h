// The main window's buttons of the category and portal views, and the rows
// of the engine's tables they stand for.
#pragma once

#include "news/Catalog.h"
#include "res/resource.h"

struct CategoryButton {
    const char* cls;  // the category's class in the engine's table
    int button;
    int icon;
};

// In the order the window puts their icons on.
inline constexpr CategoryButton kCategoryButtons[] = {
    {"civilnews", IDC_CAT_CIVIL, IDI_CIVIL},       {"internews", IDC_CAT_INTER, IDI_INTER},
    {"mil", IDC_CAT_MILITARY, IDI_MILITARY},       {"finannews", IDC_CAT_FINANCE, IDI_FINANCE},
    {"internet", IDC_CAT_INTERNET, IDI_INTERNET},  {"housenews", IDC_CAT_HOUSE, IDI_HOUSE},
    {"autonews", IDC_CAT_AUTO, IDI_AUTO},          {"sportnews", IDC_CAT_SPORT, IDI_SPORT},
    {"enternews", IDC_CAT_ENTER, IDI_ENTER},       {"gamenews", IDC_CAT_GAME, IDI_GAME},
    {"edunews", IDC_CAT_EDU, IDI_EDU},             {"technnews", IDC_CAT_TECH, IDI_TECH},
    {"socianews", IDC_CAT_SOCIAL, IDI_SOCIAL},
};

struct PortalButton {
    Portal portal;
    int label;
};

inline constexpr PortalButton kPortalButtons[] = {
    {Portal::Sina, IDC_PORTAL_SINA},
    {Portal::Tencent, IDC_PORTAL_TENCENT},
    {Portal::Phoenix, IDC_PORTAL_PHOENIX},
    {Portal::NetEase, IDC_PORTAL_NETEASE},
};

// Null for any other control.
inline const CategoryRow* CategoryOfButton(int button) {
    for (const CategoryButton& row : kCategoryButtons)
        if (row.button == button) return FindCategory(row.cls);
    return nullptr;
}

inline const PortalRow* PortalOfButton(int button) {
    for (const PortalButton& row : kPortalButtons)
        if (row.label == button) return &PortalOf(row.portal);
    return nullptr;
}
