// Atom 1.0: <feed xmlns="http://www.w3.org/2005/Atom"> with <entry>s; text
// constructs say by type="text|html|xhtml" whether they carry markup.
#include "feed/AtomCommon.h"
#include "feed/FeedReader.h"
#include "feed/XmlNames.h"

namespace feed {

namespace {

bool CarriesMarkup(pugi::xml_node element) {
    const std::string type = xml::Attribute(element, "type");
    return type == "html" || type == "xhtml" || type == "text/html";
}

std::string TextConstruct(pugi::xml_node element) { return xml::TextOf(element, CarriesMarkup(element)); }

std::string_view TextConstruct(pugi::xml_node element, FeedTextStore* store) {
    return xml::TextOf(element, CarriesMarkup(element), store);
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

    void Items(pugi::xml_node root, ItemNodes* items) const override {
        atom::Entries(root, xml::NameOf(root).ns, items);
    }

    FeedItemTexts Item(pugi::xml_node entry, const std::string& baseUrl, bool descriptions,
                       FeedTextStore* store) const override {
        const std::string_view ns = xml::NameOf(entry).ns;
        FeedItemTexts out;
        out.title = TextConstruct(xml::Child(entry, ns, "title"), store);
        if (descriptions || out.title.empty()) out.description = TextConstruct(atom::SummaryOrContent(entry, ns), store);
        out.source = TextConstruct(xml::Child(xml::Child(entry, ns, "source"), ns, "title"), store);
        out.published = FirstDate({xml::Child(entry, ns, "published"), xml::Child(entry, ns, "updated")});
        out.link = store->Add(atom::AlternateLink(entry, ns, baseUrl));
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
