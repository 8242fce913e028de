// The news service's categories and the portals whose front pages the
// program cuts: one row each, read by the views and the command-line tool
// (the window maps its buttons to them).
#pragma once

#include "base/String.h"
#include "news/Services.h"

enum class Portal { Sina, Tencent, Phoenix, NetEase };

struct CategoryRow {
    const char* cls;    // the service's class, also the tool's name for it
    const char* from;   // the address's "from" value
    const char* title;  // the page's heading
};

// The thirteen categories, in the order the window puts their icons on.
extern const CategoryRow kCategories[13];

struct PortalRow {
    Portal portal;
    const char* name;  // the tool's name for it
    Service service;
    const char* path;  // after the service's base address
    const char* header;
    const char* blockMarker;  // where the items begin
    int itemLimit;
};

extern const PortalRow kPortals[4];

// Null when no row has the class or name.
const CategoryRow* FindCategory(const CString& cls);
const PortalRow* FindPortal(const CString& name);
const PortalRow& PortalOf(Portal portal);
