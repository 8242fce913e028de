// Base addresses of the outside services: compiled-in defaults, replaced by
// string values of the profile section "Services", replaced in turn by an
// override for this run (the command-line tool's --service).
#pragma once

#include "base/String.h"

enum class Service { News, WebSearch, HotSearch, Sina, Tencent, Phoenix, NetEase, Feedback };

namespace services {

// Scheme and host, without a trailing solidus.
CString BaseAddress(Service service);
void SetOverride(Service service, const CString& base);

// "news", "websearch", ... as used by the command-line tool and the local
// service; false for an unknown name.
bool FromName(const CString& name, Service* service);

}  // namespace services
