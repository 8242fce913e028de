#include "feed/FeedText.h"

#include <cstring>

#include "feed/NamedEntities.h"

namespace feed {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsDigit(c) || IsAlpha(c); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What a numeric reference to 0x80..0x9F means: the windows-1252 character.
constexpr uint16_t kWindows1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Names that pages use without the closing ';'.
constexpr const char* kLegacyNames[] = {"amp", "lt", "gt", "quot", "nbsp", "copy", "reg"};

// Reads the reference at text[*at] (an '&'); on success *at moves past it.
bool ReadReference(std::string_view text, size_t* at, uint32_t* codePoint) {
    size_t i = *at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const size_t digits = i;
        uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = hex ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
            if (digit < 0) break;
            if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        }
        if (i == digits) return false;
        if (i < text.size() && text[i] == ';') ++i;
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
        if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80]) value = kWindows1252[value - 0x80];
        *codePoint = value;
        *at = i;
        return true;
    }
    size_t end = i;
    while (end < text.size() && end - i < 32 && IsAlnum(text[end])) ++end;
    if (end == i) return false;
    const std::string_view name = text.substr(i, end - i);
    const NamedEntity* entity = FindNamedEntity(name);
    if (!entity) return false;
    const bool semicolon = end < text.size() && text[end] == ';';
    if (!semicolon) {
        bool legacy = false;
        for (const char* old : kLegacyNames) legacy = legacy || name == old;
        if (!legacy || (end < text.size() && text[end] == '=')) return false;
    }
    *codePoint = entity->codePoint;
    *at = end + (semicolon ? 1 : 0);
    return true;
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (Lower(text[at + k]) != word[k]) return false;
    return true;
}

// Elements whose content is no text to show.
constexpr const char* kHiddenElements[] = {"script", "style", "iframe", "noscript", "textarea", "object", "template", "title"};
// Elements that break a line.
constexpr const char* kBlockElements[] = {"br", "p", "div", "li", "tr", "td", "th", "h1", "h2", "h3", "h4", "h5", "h6",
                                          "ul", "ol", "table", "blockquote", "hr", "dd", "dt", "pre"};

bool IsOneOf(const std::string& name, const char* const* names, size_t count) {
    for (size_t k = 0; k < count; ++k)
        if (name == names[k]) return true;
    return false;
}

// The end of the tag that begins at text[at] ('<'), past its '>', quoted
// attribute values included; npos when the text ends first.
size_t TagEnd(std::string_view text, size_t at) {
    char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            // Only a value's quote opens a quoted run.
            if (text[i - 1] == '=' || (i >= 2 && text[i - 1] == ' ' && text[i - 2] == '=')) quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

size_t DecodeUtf8At(std::string_view text, size_t i, uint32_t* codePoint) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > text.size() - i) length = 1;
    uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    *codePoint = value;
    return length;
}

bool IsBlank(uint32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0xA0 || c == 0x3000 ||
           (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F;
}

bool IsControl(uint32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0xFEFF; }

}  // namespace

void AppendUtf8(uint32_t codePoint, std::string* out) {
    if (codePoint < 0x80) {
        *out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out += static_cast<char>(0xC0 | (codePoint >> 6));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out += static_cast<char>(0xE0 | (codePoint >> 12));
        *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (codePoint >> 18));
        *out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

void AppendDecoded(std::string_view raw, std::string* out) {
    size_t from = 0;
    for (size_t at = raw.find('&'); at != std::string_view::npos; at = raw.find('&', at)) {
        size_t next = at;
        uint32_t codePoint = 0;
        if (!ReadReference(raw, &next, &codePoint)) {
            ++at;
            continue;
        }
        out->append(raw.data() + from, at - from);
        AppendUtf8(codePoint, out);
        from = at = next;
    }
    out->append(raw.data() + from, raw.size() - from);
}

std::string Decoded(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    AppendDecoded(raw, &out);
    return out;
}

std::string WithoutMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    size_t at = text.find('<');
    while (at != std::string_view::npos) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        const bool endTag = next == '/' && at + 2 < text.size() && IsAlpha(text[at + 2]);
        if (!IsAlpha(next) && !endTag && next != '!' && next != '?') {
            at = text.find('<', at + 1);
            continue;
        }
        out.append(text.data() + from, at - from);
        size_t end;
        if (text.compare(at, 4, "<!--") == 0) {
            end = text.find("-->", at + 4);
            end = end == std::string_view::npos ? end : end + 3;
        } else {
            end = TagEnd(text, at);
        }
        if (end == std::string_view::npos) return out;
        std::string name;
        for (size_t i = at + (endTag ? 2 : 1); i < end && IsAlnum(text[i]); ++i) name += Lower(text[i]);
        if (IsOneOf(name, kBlockElements, sizeof kBlockElements / sizeof kBlockElements[0])) out += ' ';
        if (!endTag && IsOneOf(name, kHiddenElements, sizeof kHiddenElements / sizeof kHiddenElements[0]) &&
            text[end - 2] != '/') {
            // Everything up to the element's end tag, or the rest of the text.
            size_t close = end;
            for (;;) {
                close = text.find("</", close);
                if (close == std::string_view::npos) return out;
                if (StartsWithNoCase(text, close + 2, name) &&
                    (close + 2 + name.size() >= text.size() || !IsAlnum(text[close + 2 + name.size()])))
                    break;
                close += 2;
            }
            end = TagEnd(text, close);
            if (end == std::string_view::npos) return out;
        }
        from = end;
        at = text.find('<', from);
    }
    out.append(text.data() + from, text.size() - from);
    return out;
}

namespace {

// Collapsed(text) written to begin, which has room for text.size() bytes:
// a run of blanks becomes at most one space, so it is never longer. begin
// may be text's own first byte: nothing is written ahead of what is read.
size_t CollapseInto(std::string_view text, char* const begin) {
    char* at = begin;
    bool blank = false;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x21 && byte < 0x7F) {
            if (blank && at != begin) *at++ = ' ';
            blank = false;
            size_t end = i + 1;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x21 &&
                   static_cast<unsigned char>(text[end]) < 0x7F)
                ++end;
            std::memmove(at, text.data() + i, end - i);
            at += end - i;
            i = end;
            continue;
        }
        if (byte >= 0xE4 && byte <= 0xEE && text.size() - i >= 3) {
            // U+4000..U+EFFF (CJK text): never a blank or a control.
            if (blank && at != begin) *at++ = ' ';
            blank = false;
            do {
                at[0] = text[i], at[1] = text[i + 1], at[2] = text[i + 2];
                at += 3, i += 3;
            } while (i < text.size() && text.size() - i >= 3 && static_cast<unsigned char>(text[i]) >= 0xE4 &&
                     static_cast<unsigned char>(text[i]) <= 0xEE);
            continue;
        }
        uint32_t c;
        const size_t length = DecodeUtf8At(text, i, &c);
        if (IsBlank(c)) {
            blank = true;
        } else if (!IsControl(c)) {
            if (blank && at != begin) *at++ = ' ';
            blank = false;
            std::memmove(at, text.data() + i, length);
            at += length;
        }
        i += length;
    }
    return static_cast<size_t>(at - begin);
}

// The text PlainText collapses: raw itself, or *decoded or *bare.
std::string_view Uncollapsed(std::string_view raw, bool markup, std::string* decoded, std::string* bare) {
    // Each step only when the text needs it: most titles are plain.
    std::string_view text = raw;
    if (text.find('&') != std::string_view::npos) {
        *decoded = Decoded(text);
        text = *decoded;
    }
    if (markup && text.find('<') != std::string_view::npos) {
        *bare = WithoutMarkup(text);
        text = *bare;
    }
    return text;
}

}  // namespace

std::string Collapsed(std::string_view text) {
    std::string out(text.size(), '\0');
    out.resize(CollapseInto(text, out.data()));
    return out;
}

std::string PlainText(std::string_view raw, bool markup) {
    std::string decoded, bare;
    return Collapsed(Uncollapsed(raw, markup, &decoded, &bare));
}

std::string_view PlainText(std::string_view raw, bool markup, FeedTextStore* store) {
    std::string decoded, bare;
    const std::string_view text = Uncollapsed(raw, markup, &decoded, &bare);
    // A text of the document the store keeps is collapsed where it lies,
    // and ended there, so that reading it again gives the same.
    char* const own = text.data() == raw.data() ? store->Writable(raw) : nullptr;
    if (own) {
        const size_t length = CollapseInto(raw, own);
        if (length < raw.size()) own[length] = '\0';
        return std::string_view(own, length);
    }
    return store->Commit(CollapseInto(text, store->Reserve(text.size())));
}

}  // namespace feed
