#include "news/Services.h"

#include <map>
#include <mutex>

#include "base/Profile.h"

namespace {

struct ServiceInfo {
    Service service;
    const char* shortName;
    const char* profileName;
    const char* defaultBase;
};

const ServiceInfo kServices[] = {
    {Service::News, "news", "News", "http://news.baidu.com"},
    {Service::WebSearch, "websearch", "WebSearch", "http://www.baidu.com"},
    {Service::HotSearch, "hotsearch", "HotSearch", "http://top.baidu.com"},
    {Service::Sina, "sina", "Sina", "http://www.sina.com.cn"},
    {Service::Tencent, "tencent", "Tencent", "http://www.qq.com"},
    {Service::Phoenix, "phoenix", "Phoenix", "http://www.ifeng.com"},
    {Service::NetEase, "netease", "NetEase", "http://www.163.com"},
    {Service::Feedback, "feedback", "Feedback", "http://www.vantrel.cn/feedback"},
};

const ServiceInfo& Info(Service service) {
    for (const ServiceInfo& info : kServices)
        if (info.service == service) return info;
    return kServices[0];
}

struct Overrides {
    std::mutex mutex;
    std::map<Service, CString> bases;
};

Overrides& TheOverrides() {
    static Overrides overrides;
    return overrides;
}

CString WithoutTrailingSlash(CString base) {
    while (base.GetLength() > 0 && base[base.GetLength() - 1] == '/') base = base.Left(base.GetLength() - 1);
    return base;
}

}  // namespace

namespace services {

CString BaseAddress(Service service) {
    {
        Overrides& overrides = TheOverrides();
        std::lock_guard<std::mutex> lock(overrides.mutex);
        auto found = overrides.bases.find(service);
        if (found != overrides.bases.end()) return found->second;
    }
    const ServiceInfo& info = Info(service);
    CString configured = profile::GetString("Services", info.profileName, "");
    return WithoutTrailingSlash(configured.IsEmpty() ? CString(info.defaultBase) : configured);
}

void SetOverride(Service service, const CString& base) {
    Overrides& overrides = TheOverrides();
    std::lock_guard<std::mutex> lock(overrides.mutex);
    overrides.bases[service] = WithoutTrailingSlash(base);
}

bool FromName(const CString& name, Service* service) {
    for (const ServiceInfo& info : kServices) {
        if (name == info.shortName) {
            *service = info.service;
            return true;
        }
    }
    return false;
}

}  // namespace services
