// Reading a parsed feed document: namespaces, text, attributes, xml:base.
// The document is parsed without escape processing, so text and attribute
// values here are as written, references decoded by feed/FeedText.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "feed/FeedTextStore.h"

namespace feed::xml {

constexpr std::string_view kAtom10 = "http://www.w3.org/2005/Atom";
constexpr std::string_view kAtom03 = "http://purl.org/atom/ns#";
constexpr std::string_view kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kRss10 = "http://purl.org/rss/1.0/";
constexpr std::string_view kRss090 = "http://my.netscape.com/rdf/simple/0.9/";
constexpr std::string_view kDublinCore = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kContent = "http://purl.org/rss/1.0/modules/content/";

struct Name {
    std::string_view ns;  // empty when none is declared
    std::string_view local;
};

// The element's namespace (from the xmlns attributes in scope) and local name.
Name NameOf(pugi::xml_node element);

// The first child element with that namespace and local name, or none.
pugi::xml_node Child(pugi::xml_node parent, std::string_view ns, std::string_view local);

// Whether the element's name is local, without measuring the name first: a
// short loop, stopped by the name's end (local holds no zero byte).
inline bool NameIs(pugi::xml_node element, std::string_view local) {
    const char* const name = element.name();
    for (size_t k = 0; k < local.size(); ++k)
        if (name[k] != local[k]) return false;
    return name[local.size()] == '\0';
}

// The first child element named local without a prefix, whatever the
// default namespace: RSS 2.0's own elements.
pugi::xml_node Unprefixed(pugi::xml_node parent, std::string_view local);

// The element's text and CDATA as written, its child elements' too, except
// the content of script and style elements. Without a copy when the element
// holds one text or CDATA node (the usual case): a view into the document,
// else into *scratch.
std::string_view RawText(pugi::xml_node element, std::string* scratch);

// What a text element shows: PlainText of its raw text.
std::string TextOf(pugi::xml_node element, bool markup);
std::string_view TextOf(pugi::xml_node element, bool markup, FeedTextStore* store);

// The raw text with references decoded (links, dates), a view of the
// document or of *scratch.
std::string_view DecodedText(pugi::xml_node element, std::string* scratch);

// An attribute's value with references decoded; empty when absent.
std::string Attribute(pugi::xml_node element, const char* name);

// The address relative links in element resolve against: documentBase with
// each xml:base from the root down to element applied. That is
// documentBase itself unless an xml:base is on the way, else *scratch.
const std::string& BaseOf(pugi::xml_node element, const std::string& documentBase, std::string* scratch);

}  // namespace feed::xml
