// The built-in HTML view's model and layout on arbitrary page text: no
// crash, limits kept, and a layout whose pieces all point into the document.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"
#include "html/HtmlTokenizer.h"
#include "tests/support/ParseInPieces.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Half the font size for a single byte, the whole size for a double-byte
// character: close enough to GDI for the layout's arithmetic.
class FixedMeasurer : public html::TextMeasurer {
public:
    int Width(const html::TextStyle& style, const char* text, size_t length) override {
        const int pixels = html::FontPixelSize(style.size);
        int width = 0;
        for (size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < length) ++i;
            width += static_cast<unsigned char>(text[i]) >= 0x81 ? pixels : pixels / 2;
        }
        return width;
    }
    // Wide text (UTF-8) is measured from a character's start.
    int Utf8Width(const html::TextStyle& style, const char* text, size_t length) override {
        Check(length > 0 && (static_cast<unsigned char>(text[0]) & 0xC0) != 0x80);
        return static_cast<int>(length) * html::FontPixelSize(style.size) / 3;
    }
    void Metrics(const html::TextStyle& style, int* ascent, int* descent) override {
        const int pixels = html::FontPixelSize(style.size);
        *ascent = pixels * 4 / 5;
        *descent = pixels - *ascent;
    }
};

void CheckLayout(const html::Document& document, const html::Layout& layout) {
    for (const html::Fragment& fragment : layout.fragments) {
        Check(fragment.item < document.items.size());
        const html::Item& item = document.items[fragment.item];
        Check(item.kind == html::ItemKind::Text);
        Check(fragment.start <= item.textLength && fragment.length <= item.textLength - fragment.start);
    }
    for (const html::LineBox& line : layout.lines) {
        Check(line.firstFragment <= layout.fragments.size() &&
              line.fragmentCount <= layout.fragments.size() - line.firstFragment);
        // Left to right without overlap: the hit test looks them up by x.
        for (uint32_t f = 1; f < line.fragmentCount; ++f) {
            const html::Fragment& before = layout.fragments[line.firstFragment + f - 1];
            Check(before.x + before.width <= layout.fragments[line.firstFragment + f].x);
        }
    }
    const int link = html::LinkAt(document, layout, layout.width / 2, layout.height / 2);
    Check(link >= -1 && link < static_cast<int>(document.links.size()));
}

// Every token and attribute lies inside the page, and tokens never overlap.
void CheckTokens(const char* page, size_t size) {
    html::Tokenizer tokenizer(page, size);
    html::Token token;
    const char* end = page + size;
    const char* last = page;
    while (tokenizer.Next(&token)) {
        Check(token.data >= last && token.length <= static_cast<size_t>(end - token.data));
        if (token.kind == html::TokenKind::Text) Check(token.length > 0);
        last = token.data + token.length;
        if (token.kind != html::TokenKind::StartTag) continue;
        Check(token.attributes >= last && token.attributesLength < static_cast<size_t>(end - token.attributes));
        Check(token.attributes[token.attributesLength] == '>');
        html::AttributeReader reader(token);
        html::RawAttribute attribute;
        while (reader.Next(&attribute)) {
            Check(attribute.name >= token.attributes && attribute.name + attribute.nameLength <= end);
            Check(!attribute.hasValue || (attribute.value >= token.attributes && attribute.value + attribute.valueLength <= end));
        }
        last = token.attributes + token.attributesLength + 1;
    }
}

// Whether two models are the same, item for item.
bool SameDocument(const html::Document& a, const html::Document& b) {
    if (a.items.size() != b.items.size() || a.text != b.text || a.links.Bytes() != b.links.Bytes() ||
        a.links.Ends() != b.links.Ends() || a.truncated != b.truncated || a.marquee.present != b.marquee.present ||
        a.styles.size() != b.styles.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        const html::Item& x = a.items[i];
        const html::Item& y = b.items[i];
        if (x.kind != y.kind || x.textStart != y.textStart || x.textLength != y.textLength || x.link != y.link ||
            a.StyleOf(x) != b.StyleOf(y) || x.breakKind != y.breakKind || x.indent != y.indent || x.bullet != y.bullet)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckTokens(reinterpret_cast<const char*>(data), size);
    // Small limits, so that the fuzzer reaches them.
    html::Limits limits;
    limits.maxItems = 200;
    limits.maxTextBytes = 4096;
    limits.maxOpenElements = 16;
    limits.maxStyles = 8;
    const html::Document document = html::Parse(reinterpret_cast<const char*>(data), size, limits);
    Check(document.items.size() <= limits.maxItems);
    size_t textBytes = 0;
    for (const html::Item& item : document.items) {
        Check(item.kind == html::ItemKind::Break || item.textLength > 0);
        // The items' texts are the document's text, in order.
        Check(item.kind == html::ItemKind::Break ? item.textLength == 0 : item.textStart == textBytes);
        textBytes += item.textLength;
        Check(item.link >= -1 && item.link < static_cast<int>(document.links.size()));
        Check(item.style < document.styles.size());
    }
    Check(textBytes <= limits.maxTextBytes && textBytes == document.text.size());
    // Read in pieces (of the first byte's size), wherever they end, the page is the same.
    const size_t piece = size > 0 ? 1 + data[0] % 16 : 1;
    Check(SameDocument(document, ParseInPieces(reinterpret_cast<const char*>(data), size, piece, html::PageEnd::Whole, limits)));
    for (size_t i = 0; i < document.links.size(); ++i) {
        const std::string target = html::LinkTarget(std::string(document.links[i]));
        if (html::IsOpenableLink(target)) Check(target.find_first_of(" \t\r\n") == std::string::npos);
    }

    FixedMeasurer measurer;
    html::LayoutOptions options;
    options.width = 1 + (size % 500);
    CheckLayout(document, html::LayOut(document, measurer, options));
    options.singleLine = true;
    CheckLayout(document, html::LayOut(document, measurer, options));
    if (document.truncated) {
        // The view's cut page: the notice laid out after what was kept.
        html::Document cut = document;
        html::AddCutNotice(&cut);
        Check(cut.items.size() == document.items.size() + 2 && cut.TextOf(cut.items.back()) == html::kCutNotice);
        options.singleLine = false;
        CheckLayout(cut, html::LayOut(cut, measurer, options));
    }
    return 0;
}
