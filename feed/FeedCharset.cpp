#include "feed/FeedCharset.h"

#include <string_view>

#include "base/Charset.h"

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

Utf8Plan PlanUtf8(const char* data, size_t size, const std::string& httpCharset, const std::string& charsetOverride) {
    Utf8Plan plan;
    plan.label = ChooseCharset(data, size, httpCharset, charsetOverride);
    const bool overridden = charset::IsKnownLabel(charsetOverride);
    const bool bom = StartsWith(std::string_view(data, size), "\xEF\xBB\xBF");
    const bool utf8 = charset::IsUtf8Label(plan.label);
    // A UTF-8 byte order mark is no text, whatever the label.
    plan.skipBom = bom;
    if (utf8 && !overridden) {
        // Nearly every feed is UTF-8: its bytes are the text.
        plan.asIs = charset::IsValidUtf8(data + (bom ? 3 : 0), size - (bom ? 3 : 0));
        if (!plan.asIs) {
            // A lying Chinese feed: its bytes are GBK, the mark included.
            plan.label = "gbk";
            plan.skipBom = false;
        }
    }
    return plan;
}

FeedUtf8 ToUtf8(std::string&& bytes, const Utf8Plan& plan) {
    FeedUtf8 text;
    const size_t start = plan.skipBom && bytes.size() >= 3 ? 3 : 0;
    if (plan.asIs) {
        *text.m_bytes = std::move(bytes);
        text.m_start = start;
        text.m_checked = true;
        return text;
    }
    charset::DecodeToUtf8(plan.label, bytes.data() + start, bytes.size() - start, text.m_bytes.get());
    return text;
}

}  // namespace feed
