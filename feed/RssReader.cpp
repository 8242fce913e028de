// RSS 0.91, 0.92 and 2.0: <rss><channel><item>, the item's elements
// without a namespace, Dublin Core's date and the content module beside them.
#include "feed/FeedReader.h"
#include "feed/FeedUrl.h"
#include "feed/XmlNames.h"

namespace feed {

namespace {

// The elements of an item that are read, found in one pass over its
// children: the first of each, as Unprefixed and Child would find it.
enum Element { kTitle, kDescription, kEncoded, kSource, kPubDate, kDcDate, kLink, kGuid, kElements };

struct ElementName {
    Element element;
    std::string_view ns;  // empty: the name without a prefix, whatever the namespace
    std::string_view local;
};

constexpr ElementName kElementNames[] = {
    {kTitle, {}, "title"},
    {kDescription, {}, "description"},
    {kEncoded, xml::kContent, "encoded"},
    {kSource, {}, "source"},
    {kPubDate, {}, "pubDate"},
    {kDcDate, xml::kDublinCore, "date"},
    {kLink, {}, "link"},
    {kGuid, {}, "guid"},
};

struct ItemElements {
    pugi::xml_node of[kElements];
};

ItemElements ElementsOf(pugi::xml_node item) {
    ItemElements found;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view qualified = child.name();
        const size_t colon = qualified.find(':');
        const std::string_view local = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
        for (const ElementName& name : kElementNames) {
            pugi::xml_node& slot = found.of[name.element];
            if (slot) continue;
            if (name.ns.empty() ? qualified == name.local : local == name.local && xml::NameOf(child).ns == name.ns)
                slot = child;
        }
    }
    return found;
}

class Rss : public FeedReader {
public:
    bool Reads(pugi::xml_node root) const override {
        return xml::NameOf(root).local == "rss";
    }

    std::string Title(pugi::xml_node root) const override {
        return xml::TextOf(xml::Unprefixed(Channel(root), "title"), true);
    }

    void Items(pugi::xml_node root, ItemNodes* items) const override {
        // Some 0.9x feeds put items beside the channel.
        for (const pugi::xml_node parent : {Channel(root), root})
            for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
                if (child.type() == pugi::node_element && xml::NameIs(child, "item")) items->push_back(child);
    }

    FeedItemTexts Item(pugi::xml_node item, const std::string& baseUrl, bool descriptions,
                       FeedTextStore* store) const override {
        const ItemElements elements = ElementsOf(item);
        const auto element = [&elements](Element which) { return elements.of[which]; };
        FeedItemTexts out;
        out.title = xml::TextOf(element(kTitle), true, store);
        if (descriptions || out.title.empty()) {
            pugi::xml_node description = element(kDescription);
            if (!description) description = element(kEncoded);
            out.description = xml::TextOf(description, true, store);
        }
        out.source = xml::TextOf(element(kSource), true, store);
        out.published = FirstDate({element(kPubDate), element(kDcDate)});
        std::string scratch, baseScratch;
        const std::string& base = xml::BaseOf(item, baseUrl, &baseScratch);
        out.link = ResolveLink(base, xml::DecodedText(element(kLink), &scratch), store);
        if (out.link.empty()) {
            const pugi::xml_node guid = element(kGuid);
            if (guid && xml::Attribute(guid, "isPermaLink") != "false")
                out.link = ResolveLink(base, xml::DecodedText(guid, &scratch), store);
        }
        return out;
    }

private:
    static pugi::xml_node Channel(pugi::xml_node root) { return xml::Unprefixed(root, "channel"); }
};

}  // namespace

const FeedReader& RssReader() {
    static const Rss reader;
    return reader;
}

}  // namespace feed
