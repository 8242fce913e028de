#include "feed/FeedCharset.h"

#include <string_view>

#include "base/Charset.h"
#include "base/Memory.h"

namespace feed {

namespace {

// The encoding pseudo-attribute of an XML declaration at the start, or "".
std::string DeclaredEncoding(std::string_view text) {
    if (text.compare(0, 5, "<?xml") != 0) return std::string();
    const size_t end = text.find("?>");
    const std::string_view declaration = text.substr(0, end == std::string_view::npos ? 256 : end);
    const size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return std::string();
    size_t at = name + 8;
    while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '=')) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return std::string();
    const char quote = declaration[at];
    const size_t close = declaration.find(quote, at + 1);
    if (close == std::string_view::npos) return std::string();
    return std::string(declaration.substr(at + 1, close - at - 1));
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

std::string ChooseCharset(const char* data, size_t size, const std::string& httpCharset,
                          const std::string& charsetOverride) {
    if (charset::IsKnownLabel(charsetOverride)) return charsetOverride;
    const std::string_view text(data, size);
    if (StartsWith(text, "\xFF\xFE")) return "utf-16le";
    if (StartsWith(text, "\xFE\xFF")) return "utf-16be";
    if (charset::IsKnownLabel(httpCharset)) return httpCharset;
    if (StartsWith(text, "\xEF\xBB\xBF")) return "utf-8";
    const std::string declared = DeclaredEncoding(text);
    if (charset::IsKnownLabel(declared)) return declared;
    return "utf-8";
}

FeedUtf8 FeedToUtf8(std::string&& bytes, const std::string& httpCharset, const std::string& charsetOverride) {
    FeedUtf8 text;
    const char* data = bytes.data();
    size_t size = bytes.size();
    std::string label = ChooseCharset(data, size, httpCharset, charsetOverride);
    const bool overridden = charset::IsKnownLabel(charsetOverride);
    const bool bom = StartsWith(bytes, "\xEF\xBB\xBF");
    const bool utf8 = charset::IsUtf8Label(label);
    if (utf8 && !overridden) {
        // Nearly every feed is UTF-8: its bytes are the text.
        if (charset::IsValidUtf8(data + (bom ? 3 : 0), size - (bom ? 3 : 0))) {
            *text.m_bytes = std::move(bytes);
            text.m_start = bom ? 3 : 0;
            text.m_checked = true;
            return text;
        }
        label = "gbk";
    }
    // A UTF-8 byte order mark under another label is no text either.
    if (!utf8 && bom) {
        data += 3;
        size -= 3;
    }
    charset::DecodeToUtf8(label, data, size, text.m_bytes.get());
    return text;
}

FeedUtf8 FeedToUtf8(const char* data, size_t size, const std::string& httpCharset, const std::string& charsetOverride) {
    return FeedToUtf8(std::string(data, size), httpCharset, charsetOverride);
}

}  // namespace feed
