#include "feed/AtomCommon.h"

#include "feed/FeedUrl.h"
#include "feed/XmlNames.h"

namespace feed::atom {

void Entries(pugi::xml_node root, std::string_view ns, ItemNodes* entries) {
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const xml::Name name = xml::NameOf(child);
        if (name.local == "entry" && name.ns == ns) entries->push_back(child);
    }
}

std::string AlternateLink(pugi::xml_node entry, std::string_view ns, const std::string& baseUrl) {
    for (pugi::xml_node child = entry.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const xml::Name name = xml::NameOf(child);
        if (name.local != "link" || name.ns != ns) continue;
        const std::string rel = xml::Attribute(child, "rel");
        if (!rel.empty() && rel != "alternate") continue;
        std::string scratch;
        const std::string link = ResolveLink(xml::BaseOf(child, baseUrl, &scratch), xml::Attribute(child, "href"));
        if (!link.empty()) return link;
    }
    return std::string();
}

pugi::xml_node SummaryOrContent(pugi::xml_node entry, std::string_view ns) {
    const pugi::xml_node summary = xml::Child(entry, ns, "summary");
    return summary ? summary : xml::Child(entry, ns, "content");
}

}  // namespace feed::atom
