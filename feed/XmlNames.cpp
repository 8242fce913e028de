#include "feed/XmlNames.h"

#include <cstring>

#include "feed/FeedText.h"
#include "feed/FeedUrl.h"

namespace feed::xml {

namespace {

std::string_view NamespaceOf(pugi::xml_node element, std::string_view prefix) {
    std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (pugi::xml_node node = element; node.type() == pugi::node_element; node = node.parent()) {
        const pugi::xml_attribute declared = node.attribute(attribute.c_str());
        if (declared) return declared.value();
    }
    return std::string_view();
}

void AppendRaw(pugi::xml_node element, std::string* out) {
    out->append(element.value());
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out->append(child.value());
        } else if (child.type() == pugi::node_element) {
            const std::string_view local = NameOf(child).local;
            if (local == "script" || local == "style") continue;
            if (local == "br" || local == "p" || local == "div") *out += ' ';
            AppendRaw(child, out);
        }
    }
}

// documentBase with every xml:base from the root down to element applied.
std::string AppliedBase(pugi::xml_node element, const std::string& documentBase) {
    if (element.type() != pugi::node_element) return documentBase;
    std::string base = AppliedBase(element.parent(), documentBase);
    const std::string own = Attribute(element, "xml:base");
    if (own.empty()) return base;
    const std::string resolved = ResolveLink(base, own);
    return resolved.empty() ? base : resolved;
}

}  // namespace

Name NameOf(pugi::xml_node element) {
    const std::string_view qualified = element.name();
    const size_t colon = qualified.find(':');
    if (colon == std::string_view::npos) return {NamespaceOf(element, std::string_view()), qualified};
    return {NamespaceOf(element, qualified.substr(0, colon)), qualified.substr(colon + 1)};
}

pugi::xml_node Child(pugi::xml_node parent, std::string_view ns, std::string_view local) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // The local name first: the namespace costs a walk up the tree.
        const std::string_view qualified = child.name();
        const size_t colon = qualified.find(':');
        if ((colon == std::string_view::npos ? qualified : qualified.substr(colon + 1)) != local) continue;
        if (NameOf(child).ns == ns) return child;
    }
    return pugi::xml_node();
}

pugi::xml_node Unprefixed(pugi::xml_node parent, std::string_view local) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && NameIs(child, local)) return child;
    return pugi::xml_node();
}

std::string_view RawText(pugi::xml_node element, std::string* scratch) {
    // The parse keeps an element's first text in the element itself.
    const std::string_view embedded = element.value();
    const pugi::xml_node only = element.first_child();
    if (!only) return embedded;
    if (embedded.empty() && !only.next_sibling() &&
        (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata))
        return only.value();
    scratch->clear();
    AppendRaw(element, scratch);
    return *scratch;
}

std::string TextOf(pugi::xml_node element, bool markup) {
    std::string scratch;
    return PlainText(RawText(element, &scratch), markup);
}

std::string_view TextOf(pugi::xml_node element, bool markup, FeedTextStore* store) {
    std::string scratch;
    return PlainText(RawText(element, &scratch), markup, store);
}

std::string_view DecodedText(pugi::xml_node element, std::string* scratch) {
    const std::string_view raw = RawText(element, scratch);
    if (raw.find('&') == std::string_view::npos) return raw;
    *scratch = Decoded(raw);
    return *scratch;
}

std::string Attribute(pugi::xml_node element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? Decoded(attribute.value()) : std::string();
}

const std::string& BaseOf(pugi::xml_node element, const std::string& documentBase, std::string* scratch) {
    // Most feeds have no xml:base at all.
    bool any = false;
    for (pugi::xml_node node = element; !any && node.type() == pugi::node_element; node = node.parent())
        any = static_cast<bool>(node.attribute("xml:base"));
    if (!any) return documentBase;
    *scratch = AppliedBase(element, documentBase);
    return *scratch;
}

}  // namespace feed::xml
