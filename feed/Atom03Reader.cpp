// Atom 0.3: <feed version="0.3" xmlns="http://purl.org/atom/ns#">; content
// says by mode="escaped|xml|base64" and its MIME type whether it carries
// markup; dates are issued, modified and created.
#include "feed/AtomCommon.h"
#include "feed/FeedReader.h"
#include "feed/XmlNames.h"

namespace feed {

namespace {

// Whether the content is text to show (base64 is not), and whether it
// carries markup.
bool Shown(pugi::xml_node element, bool* markup) {
    const std::string mode = xml::Attribute(element, "mode");
    if (mode == "base64") return false;
    const std::string type = xml::Attribute(element, "type");
    *markup = mode == "escaped" || mode == "xml" || type.find("html") != std::string::npos;
    return true;
}

std::string Content(pugi::xml_node element) {
    bool markup = false;
    return Shown(element, &markup) ? xml::TextOf(element, markup) : std::string();
}

std::string_view Content(pugi::xml_node element, FeedTextStore* store) {
    bool markup = false;
    return Shown(element, &markup) ? xml::TextOf(element, markup, store) : std::string_view();
}

class Atom03 : public FeedReader {
public:
    bool Reads(pugi::xml_node root) const override {
        const xml::Name name = xml::NameOf(root);
        return name.local == "feed" &&
               (name.ns == xml::kAtom03 || (name.ns.empty() && xml::Attribute(root, "version") == "0.3"));
    }

    std::string Title(pugi::xml_node root) const override {
        return Content(xml::Child(root, xml::NameOf(root).ns, "title"));
    }

    void Items(pugi::xml_node root, ItemNodes* items) const override {
        atom::Entries(root, xml::NameOf(root).ns, items);
    }

    FeedItemTexts Item(pugi::xml_node entry, const std::string& baseUrl, bool descriptions,
                       FeedTextStore* store) const override {
        const std::string_view ns = xml::NameOf(entry).ns;
        FeedItemTexts out;
        out.title = Content(xml::Child(entry, ns, "title"), store);
        if (descriptions || out.title.empty()) out.description = Content(atom::SummaryOrContent(entry, ns), store);
        out.published = FirstDate({xml::Child(entry, ns, "issued"), xml::Child(entry, ns, "modified"), xml::Child(entry, ns, "created")});
        out.link = store->Add(atom::AlternateLink(entry, ns, baseUrl));
        return out;
    }
};

}  // namespace

const FeedReader& Atom03Reader() {
    static const Atom03 reader;
    return reader;
}

}  // namespace feed
