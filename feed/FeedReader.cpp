#include "feed/FeedReader.h"

#include "feed/FeedDate.h"
#include "feed/XmlNames.h"

namespace feed {

std::optional<long long> FirstDate(std::initializer_list<pugi::xml_node> elements) {
    std::string scratch;
    for (const pugi::xml_node element : elements) {
        if (!element) continue;
        const std::optional<long long> date = ParseFeedDate(xml::DecodedText(element, &scratch));
        if (date) return date;
    }
    return std::nullopt;
}

}  // namespace feed
