#include "feed/FeedMessages.h"

namespace {

struct StatusMessage {
    FeedStatus status;
    const char* text;  // GBK; the address follows it
};

constexpr StatusMessage kMessages[] = {
    {FeedStatus::Partial, "新闻源的文档不完整，只显示了出错之前的新闻："},
    {FeedStatus::Empty, "新闻源没有新闻："},
    {FeedStatus::NotAFeed, "新闻源不是 RSS 或 Atom 文档："},
    {FeedStatus::Unreadable, "新闻源的文档无法读取："},
};

}  // namespace

CString FeedProblemMessage(FeedStatus status, const CString& address) {
    for (const StatusMessage& message : kMessages)
        if (message.status == status) return CString(message.text) + address;
    return CString();
}
