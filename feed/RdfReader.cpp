// RSS 1.0 and 0.90: <rdf:RDF> with channel and items side by side, in the
// RSS 1.0 (or 0.90) namespace; dates from Dublin Core.
#include "feed/FeedReader.h"
#include "feed/FeedUrl.h"
#include "feed/XmlNames.h"

namespace feed {

namespace {

class Rdf : public FeedReader {
public:
    bool Reads(pugi::xml_node root) const override {
        const xml::Name name = xml::NameOf(root);
        return name.local == "RDF" && name.ns == xml::kRdf;
    }

    std::string Title(pugi::xml_node root) const override {
        const std::string_view ns = Namespace(root);
        return xml::TextOf(xml::Child(xml::Child(root, ns, "channel"), ns, "title"), true);
    }

    void Items(pugi::xml_node root, ItemNodes* items) const override {
        const std::string_view ns = Namespace(root);
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const xml::Name name = xml::NameOf(child);
            if (name.local == "item" && name.ns == ns) items->push_back(child);
        }
    }

    FeedItemTexts Item(pugi::xml_node item, const std::string& baseUrl, bool descriptions,
                       FeedTextStore* store) const override {
        const std::string_view ns = xml::NameOf(item).ns;
        FeedItemTexts out;
        out.title = xml::TextOf(xml::Child(item, ns, "title"), true, store);
        if (descriptions || out.title.empty()) {
            pugi::xml_node description = xml::Child(item, ns, "description");
            if (!description) description = xml::Child(item, xml::kContent, "encoded");
            out.description = xml::TextOf(description, true, store);
        }
        out.source = xml::TextOf(xml::Child(item, xml::kDublinCore, "source"), true, store);
        out.published = FirstDate({xml::Child(item, xml::kDublinCore, "date")});
        std::string scratch, baseScratch;
        const std::string& base = xml::BaseOf(item, baseUrl, &baseScratch);
        out.link = ResolveLink(base, xml::DecodedText(xml::Child(item, ns, "link"), &scratch), store);
        if (out.link.empty()) out.link = ResolveLink(base, xml::Attribute(item, "rdf:about"), store);
        return out;
    }

private:
    // The namespace of the channel and items: RSS 1.0's, 0.90's, or none.
    static std::string_view Namespace(pugi::xml_node root) {
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const xml::Name name = xml::NameOf(child);
            if (name.local == "channel" || name.local == "item") return name.ns;
        }
        return xml::kRss10;
    }
};

}  // namespace

const FeedReader& RdfReader() {
    static const Rdf reader;
    return reader;
}

}  // namespace feed
