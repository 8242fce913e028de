// Atom 1.0: <feed xmlns="http://www.w3.org/2005/Atom"> with <entry>s; text
// constructs say by type="text|html|xhtml" whether they carry markup.
#include "feed/AtomCommon.h"
#include "feed/FeedReader.h"
#include "feed/XmlNames.h"

namespace feed {

namespace {

std::string TextConstruct(pugi::xml_node element) {
    const std::string type = xml::Attribute(element, "type");
    return xml::TextOf(element, type == "html" || type == "xhtml" || type == "text/html");
}

class Atom10 : public FeedReader {
public:
    bool Reads(pugi::xml_node root) const override {
        const xml::Name name = xml::NameOf(root);
        // A feed element without a namespace is read as Atom 1.0 too.
        return name.local == "feed" && (name.ns == xml::kAtom10 || (name.ns.empty() && !IsAtom03(root)));
    }

    std::string Title(pugi::xml_node root) const override {
        return TextConstruct(xml::Child(root, xml::NameOf(root).ns, "title"));
    }

    std::vector<pugi::xml_node> Items(pugi::xml_node root) const override {
        return atom::Entries(root, xml::NameOf(root).ns);
    }

    FeedItem Item(pugi::xml_node entry, const std::string& baseUrl, bool descriptions) const override {
        const std::string_view ns = xml::NameOf(entry).ns;
        FeedItem out;
        out.title = TextConstruct(xml::Child(entry, ns, "title"));
        if (descriptions || out.title.empty()) {
            pugi::xml_node summary = xml::Child(entry, ns, "summary");
            if (!summary) summary = xml::Child(entry, ns, "content");
            out.description = TextConstruct(summary);
        }
        out.source = TextConstruct(xml::Child(xml::Child(entry, ns, "source"), ns, "title"));
        out.published = FirstDate({xml::Child(entry, ns, "published"), xml::Child(entry, ns, "updated")});
        out.link = atom::AlternateLink(entry, ns, baseUrl);
        return out;
    }

private:
    static bool IsAtom03(pugi::xml_node root) { return xml::Attribute(root, "version") == "0.3"; }
};

}  // namespace

const FeedReader& Atom10Reader() {
    static const Atom10 reader;
    return reader;
}

}  // namespace feed
