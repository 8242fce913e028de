// The built-in HTML view's tokenizer: which tokens a page gives, that they
// point into the page, and the attributes read from a start tag on demand.
#include <gtest/gtest.h>

#include <string>

#include "html/HtmlTokenizer.h"

namespace {

// One line per token: T"text", <name attrs"...">, </name>.
std::string Tokens(const std::string& page) {
    html::Tokenizer tokenizer(page.data(), page.size());
    html::Token token;
    std::string out;
    while (tokenizer.Next(&token)) {
        const std::string bytes(token.data, token.length);
        EXPECT_TRUE(token.data >= page.data() && token.data + token.length <= page.data() + page.size()) << page;
        switch (token.kind) {
            case html::TokenKind::Text: out += "T\"" + bytes + "\"\n"; break;
            case html::TokenKind::StartTag:
                out += "<" + bytes + " \"" + std::string(token.attributes, token.attributesLength) + "\">\n";
                break;
            case html::TokenKind::EndTag: out += "</" + bytes + ">\n"; break;
        }
    }
    return out;
}

// name=value pairs as read (value without quotes, references as written);
// a name without a value stands alone.
std::string Attributes(const std::string& tag) {
    html::Tokenizer tokenizer(tag.data(), tag.size());
    html::Token token;
    EXPECT_TRUE(tokenizer.Next(&token)) << tag;
    EXPECT_EQ(token.kind, html::TokenKind::StartTag) << tag;
    html::AttributeReader reader(token);
    html::RawAttribute attribute;
    std::string out;
    while (reader.Next(&attribute)) {
        out += std::string(attribute.name, attribute.nameLength);
        if (attribute.hasValue) out += "=" + std::string(attribute.value, attribute.valueLength);
        out += ";";
    }
    return out;
}

TEST(HtmlTokenizer, TokensOfPages) {
    const struct {
        const char* name;
        std::string page;
        std::string expected;
    } cases[] = {
        {"text, tags and an end tag", "a<P class=x>b</p>", "T\"a\"\n<P \" class=x\">\nT\"b\"\n</p>\n"},
        {"a quoted '>' does not end the tag", "<a title=\"1>2\">x", "<a \" title=\"1>2\"\">\nT\"x\"\n"},
        {"a '<' that starts no tag is text", "1 < 2<3", "T\"1 \"\nT\"<\"\nT\" 2\"\nT\"<\"\nT\"3\"\n"},
        {"a '<' at the end", "x<", "T\"x\"\nT\"<\"\n"},
        {"comments, declarations, instructions and a nameless end tag are skipped",
         "<!DOCTYPE html>a<!-- <b> -->b<?xml?>c</ >d", "T\"a\"\nT\"b\"\nT\"c\"\nT\"d\"\n"},
        {"an unclosed comment runs to the end", "a<!-- b", "T\"a\"\n"},
        {"a tag that never ends ends the page", "a<b c=\"d>e", "T\"a\"\n"},
        {"script, style and title skipped to their end tag, any case",
         "<script>if (a<b) x=\"</p>\";</SCRIPT >t<title>x</title>", "<script \"\">\n</SCRIPT>\nT\"t\"\n<title \"\">\n</title>\n"},
        {"raw text without its end tag runs to the end", "<style>p{}</styles>", "<style \"\">\n"},
        {"self-closing and slashes", "<br/><hr />", "<br \"/\">\n<hr \" /\">\n"},
        {"GBK text stays whole", "中文<b>字</b>", "T\"中文\"\n<b \"\">\nT\"字\"\n</b>\n"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.page), c.expected) << c.name;
}

TEST(HtmlTokenizer, AttributesReadOnDemand) {
    const struct {
        const char* tag;
        const char* expected;
    } cases[] = {
        {"<a href=\"http://x/\" target=_blank>", "href=http://x/;target=_blank;"},
        {"<a HREF = 'a b' nowrap x=>", "HREF=a b;nowrap;x=;"},
        {"<font size=+1 color=#ff0000/>", "size=+1;color=#ff0000/;"},
        {"<a href=\"x\"\"y\">", "href=x;\"y\";"},
        {"<a mon=\"ct=1&amp;a=2\">", "mon=ct=1&amp;a=2;"},
        {"<p>", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Attributes(c.tag), c.expected) << c.tag;
}

}  // namespace
