#include "feed/FeedReader.h"

#include "feed/FeedDate.h"
#include "feed/FeedText.h"
#include "feed/XmlNames.h"

namespace feed {

std::optional<long long> FirstDate(pugi::xml_node parent,
                                   std::initializer_list<std::pair<std::string_view, std::string_view>> names) {
    for (const auto& [ns, local] : names) {
        const pugi::xml_node element = xml::Child(parent, ns, local);
        if (!element) continue;
        const std::optional<long long> date = ParseFeedDate(Decoded(xml::RawText(element)));
        if (date) return date;
    }
    return std::nullopt;
}

}  // namespace feed
