// RSS 0.91, 0.92 and 2.0: <rss><channel><item>, the item's elements
// without a namespace, Dublin Core's date and the content module beside them.
#include "feed/FeedReader.h"
#include "feed/FeedUrl.h"
#include "feed/XmlNames.h"

namespace feed {

namespace {

class Rss : public FeedReader {
public:
    bool Reads(pugi::xml_node root) const override {
        return xml::NameOf(root).local == "rss";
    }

    std::string Title(pugi::xml_node root) const override {
        return xml::TextOf(xml::Unprefixed(Channel(root), "title"), true);
    }

    std::vector<pugi::xml_node> Items(pugi::xml_node root) const override {
        std::vector<pugi::xml_node> items;
        // Some 0.9x feeds put items beside the channel.
        for (const pugi::xml_node parent : {Channel(root), root})
            for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
                if (child.type() == pugi::node_element && xml::NameIs(child, "item")) items.push_back(child);
        return items;
    }

    FeedItemTexts Item(pugi::xml_node item, const std::string& baseUrl, bool descriptions,
                       FeedTextStore* store) const override {
        FeedItemTexts out;
        out.title = xml::TextOf(xml::Unprefixed(item, "title"), true, store);
        if (descriptions || out.title.empty()) {
            pugi::xml_node description = xml::Unprefixed(item, "description");
            if (!description) description = xml::Child(item, xml::kContent, "encoded");
            out.description = xml::TextOf(description, true, store);
        }
        out.source = xml::TextOf(xml::Unprefixed(item, "source"), true, store);
        out.published = FirstDate({xml::Unprefixed(item, "pubDate"), xml::Child(item, xml::kDublinCore, "date")});
        std::string scratch, baseScratch;
        const std::string& base = xml::BaseOf(item, baseUrl, &baseScratch);
        std::string link = ResolveLink(base, xml::DecodedText(xml::Unprefixed(item, "link"), &scratch));
        if (link.empty()) {
            const pugi::xml_node guid = xml::Unprefixed(item, "guid");
            if (guid && xml::Attribute(guid, "isPermaLink") != "false")
                link = ResolveLink(base, xml::DecodedText(guid, &scratch));
        }
        out.link = store->Add(link);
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
